// The users the program can edit, the selected and the logged-on user, and where in the registry
// the selected user's settings lie (the user root rule). Main thread of gatevane.exe only, except
// GetCurrentUserName, which the browser helper uses too.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "store/Registry.h"
#include "store/UserPlatform.h"

namespace gv {

// One Windows user the program can edit.
struct TUserInfo {
    std::wstring UserName;  // as the user box shows it
    std::wstring KeyName;   // name of the user's key under HKEY_USERS
    std::wstring HiveFile;  // full path of the user's hive file; empty for the final entry

    bool operator==(const TUserInfo&) const = default;
};

// Globals of the program, filled at start-up.
extern Registry Reg;                     // the one registry access object (full access)
extern std::vector<TUserInfo> UserInfos;  // built once by EnumProfiles + the final entry
extern std::wstring CurrentUser;          // logged-on user, upper case, or ".Default"
extern std::wstring CurrentUserSid;       // the logged-on user's SID as text, or empty
extern std::wstring SelectedUser;         // user whose settings are edited

inline constexpr wchar_t kDefaultUser[] = L".Default";

// The process's user name in upper case; empty on failure.
std::wstring GetCurrentUserName();

// The list entry of the user who runs the program: the one whose profile key (KeyName) is
// CurrentUserSid; null when no entry carries it (a 9x list, no profile of the running user, only
// the final entry), where the running user is told by name.
const TUserInfo* RunningUserEntry();

// Whether `userName` stands for the user who runs the program, whose settings lie under
// HKEY_CURRENT_USER: the name of RunningUserEntry when there is one (without regard to case;
// any other entry is another account, whatever its name); otherwise a name equal to CurrentUser
// without regard to case. The one test of the user root rule, LoadUserHive and the user box.
bool IsRunningUser(std::wstring_view userName);

// User root rule: closes whatever key Reg holds and opens `path` of SelectedUser in Reg, always
// with create. The result is whether the last open succeeded; callers may ignore it.
bool OpenUserKey(std::wstring_view path);

// Where `path` of SelectedUser lies by the user root rule (the last of the three tests that
// applies wins, as in OpenUserKey), for callers that open it without creating it.
struct UserKeyPath {
    HKEY root;
    std::wstring path;  // relative to root
};
UserKeyPath UserKeyPathFor(std::wstring_view path);

// KeyName of the list entry with that name (without regard to case); ".Default" when none.
std::wstring KeyForUser(std::wstring_view userName);

// Start-up: CurrentUser from GetCurrentUserName (".Default" when it is empty), CurrentUserSid from
// the platform, SelectedUser the same as CurrentUser, then BuildUserInfos; SelectedUser then
// becomes the name of RunningUserEntry when there is one (its name may differ from CurrentUser, as
// "bob.CORP" for "BOB", and another account may carry CurrentUser's name).
void InitUserContext();

// The whole user list: EnumProfiles, then the final entry (the current user when no profile was
// listed and CurrentUser is not ".Default", otherwise ".Default"; neither has a hive file).
void BuildUserInfos();

// Refills UserInfos from the machine's profile list (read only; see userPlatform() for where it
// is read): one entry per profile that has a hive file, in the registry's enumeration order. An
// unreadable list leaves UserInfos empty.
void EnumProfiles();

// NT family: appends {userName, keyName, path\ntuser.dat} unless the profile is a service profile
// or has no hive file. The first %VAR% reference of `path` is expanded.
void AddNTProfile(const std::wstring& keyName, const std::wstring& userName, const std::wstring& path);

// 9x family: appends {name, name, ProfileImagePath\User.dat} when that file exists.
void Add9xProfile(const std::wstring& profileName);

// Makes the user's settings reachable: true at once for the running user (IsRunningUser) and
// ".Default"; otherwise loads the user's hive file under HKEY_USERS (with the restore and backup privileges
// switched on for the load only) and tells whether the user's key exists afterwards, so a hive that
// is loaded already counts. A missing hive file is reported in an "Error" box and gives false.
// Never throws.
bool LoadUserHive(const std::wstring& userName);

// LoadUserHive, then on success the user becomes SelectedUser; on failure SelectedUser stays.
bool SelectUser(const std::wstring& userName);

}  // namespace gv

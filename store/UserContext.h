// The users the program can edit, the selected and the logged-on user, and where in the registry
// the selected user's settings lie (the user root rule). Main thread of gatevane.exe only, except
// GetCurrentUserName, which the browser helper uses too.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "store/Registry.h"

namespace gv {

// One Windows user the program can edit.
struct TUserInfo {
    std::wstring UserName;  // as the user box shows it
    std::wstring KeyName;   // name of the user's key under HKEY_USERS
    std::wstring HiveFile;  // full path of the user's hive file; empty for the final entry
};

// Globals of the program, filled at start-up.
extern Registry Reg;                     // the one registry access object (full access)
extern std::vector<TUserInfo> UserInfos;  // built once by EnumProfiles + the final entry
extern std::wstring CurrentUser;          // logged-on user, upper case, or ".Default"
extern std::wstring SelectedUser;         // user whose settings are edited

inline constexpr wchar_t kDefaultUser[] = L".Default";

// The process's user name in upper case; empty on failure.
std::wstring GetCurrentUserName();

// User root rule: closes whatever key Reg holds and opens `path` of SelectedUser in Reg, always
// with create. The result is whether the last open succeeded; callers may ignore it.
bool OpenUserKey(std::wstring_view path);

// KeyName of the list entry with that name (without regard to case); ".Default" when none.
std::wstring KeyForUser(std::wstring_view userName);

}  // namespace gv

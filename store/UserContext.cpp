// Users, the selected user, the user root rule and the loading of other users' hives.
#include "store/UserContext.h"

#include <windows.h>

#include "base/Strings.h"
#include "store/Privileges.h"

namespace gv {

Registry Reg;
std::vector<TUserInfo> UserInfos;
std::wstring CurrentUser;
std::wstring CurrentUserSid;
std::wstring SelectedUser;

namespace {

const TUserInfo* findUser(std::wstring_view userName) {
    for (const auto& u : UserInfos)
        if (equalsNoCase(u.UserName, userName)) return &u;
    return nullptr;
}

// The text after the last "\" (the whole text when it holds none).
std::wstring lastFolderName(const std::wstring& path) {
    auto pos = path.rfind(L'\\');
    return pos == std::wstring::npos ? path : path.substr(pos + 1);
}

// Only the first %NAME% reference counts, and whatever precedes it is dropped: profile paths are
// stored either plain or beginning with one variable (typically the system drive).
std::wstring expandFirstVariable(const std::wstring& path) {
    auto first = path.find(L'%');
    if (first == std::wstring::npos) return path;
    std::wstring rest = path.substr(first + 1);
    auto second = rest.find(L'%');
    if (second == std::wstring::npos) return rest;
    auto value = userPlatform().environment(rest.substr(0, second));
    return value.value_or(std::wstring()) + rest.substr(second + 1);
}

}  // namespace

std::wstring GetCurrentUserName() {
    wchar_t buf[256];
    DWORD len = 256;
    if (!GetUserNameW(buf, &len)) return {};
    return upperCase(buf);
}

const TUserInfo* RunningUserEntry() {
    if (CurrentUserSid.empty()) return nullptr;
    for (const auto& u : UserInfos)
        if (equalsNoCase(u.KeyName, CurrentUserSid)) return &u;
    return nullptr;
}

bool IsRunningUser(std::wstring_view userName) {
    // Windows names a second profile of one user name "<name>.<domain or machine>", so neither the
    // running user's entry nor another account's is known by its name alone.
    if (const TUserInfo* mine = RunningUserEntry()) return equalsNoCase(userName, mine->UserName);
    return equalsNoCase(userName, CurrentUser);
}

bool OpenUserKey(std::wstring_view path) {
    Reg.closeKey();
    bool opened = false;
    // The three tests run one after the other; a later open replaces an earlier one, so with both
    // names ".Default" the settings lie under HKEY_CURRENT_USER.
    if (SelectedUser == kDefaultUser) {
        Reg.setRootKey(HKEY_USERS);
        opened = Reg.openKey(std::wstring(kDefaultUser) + L"\\" + std::wstring(path), true);
    }
    if (IsRunningUser(SelectedUser)) {
        Reg.setRootKey(HKEY_CURRENT_USER);
        opened = Reg.openKey(L"\\" + std::wstring(path), true);
    } else if (SelectedUser != kDefaultUser) {
        Reg.setRootKey(HKEY_USERS);
        opened = Reg.openKey(KeyForUser(SelectedUser) + L"\\" + std::wstring(path), true);
    }
    return opened;
}

UserKeyPath UserKeyPathFor(std::wstring_view path) {
    if (IsRunningUser(SelectedUser)) return {HKEY_CURRENT_USER, std::wstring(path)};
    if (SelectedUser == kDefaultUser) return {HKEY_USERS, std::wstring(kDefaultUser) + L"\\" + std::wstring(path)};
    return {HKEY_USERS, KeyForUser(SelectedUser) + L"\\" + std::wstring(path)};
}

std::wstring KeyForUser(std::wstring_view userName) {
    const TUserInfo* u = findUser(userName);
    return u ? u->KeyName : kDefaultUser;
}

void InitUserContext() {
    CurrentUser = GetCurrentUserName();
    if (CurrentUser.empty()) CurrentUser = kDefaultUser;
    const UserPlatform& p = userPlatform();
    CurrentUserSid = p.currentUserSid ? p.currentUserSid() : std::wstring();
    SelectedUser = CurrentUser;
    BuildUserInfos();
    if (const TUserInfo* mine = RunningUserEntry()) SelectedUser = mine->UserName;
}

void BuildUserInfos() {
    EnumProfiles();
    if (UserInfos.empty() && CurrentUser != kDefaultUser)
        UserInfos.push_back({CurrentUser, CurrentUser, {}});
    else
        UserInfos.push_back({kDefaultUser, kDefaultUser, {}});
}

void EnumProfiles() {
    UserInfos.clear();
    const UserPlatform& p = userPlatform();
    // An object of its own, read only: the list is never written, and Reg keeps its state.
    Registry reg(KEY_READ);
    reg.setRootKey(p.profileRoot);
    if (p.isNT) {
        if (!reg.openKeyReadOnly(L"\\" + p.ntProfileList)) return;
        for (const auto& name : reg.keyNames()) {
            // Windows keeps a damaged or superseded profile as "<SID>.bak".
            if (containsNoCase(name, L".bak")) continue;
            if (!reg.openKeyReadOnly(L"\\" + p.ntProfileList + L"\\" + name)) continue;
            auto path = reg.tryReadString(L"ProfileImagePath");
            if (!path) continue;
            std::wstring userName = lastFolderName(*path);
            if (!findUser(userName)) AddNTProfile(name, userName, *path);
        }
    } else {
        if (!reg.openKeyReadOnly(L"\\" + p.profileList9x)) return;
        for (const auto& name : reg.keyNames()) Add9xProfile(name);
    }
}

void AddNTProfile(const std::wstring& keyName, const std::wstring& userName, const std::wstring& path) {
    std::wstring folder = expandFirstVariable(path);
    std::wstring upper = upperCase(userName);
    if (upper == L"LOCALSERVICE" || upper == L"NETWORKSERVICE" || upper == L"SYSTEMPROFILE") return;
    std::wstring hive = folder + L"\\ntuser.dat";
    if (userPlatform().fileExists(hive)) UserInfos.push_back({userName, keyName, hive});
}

void Add9xProfile(const std::wstring& profileName) {
    const UserPlatform& p = userPlatform();
    Registry reg(KEY_READ);
    reg.setRootKey(p.profileRoot);
    if (!reg.openKeyReadOnly(L"\\" + p.profileList9x + L"\\" + profileName)) return;
    auto path = reg.tryReadString(L"ProfileImagePath");
    if (!path) return;
    std::wstring hive = *path + L"\\User.dat";
    if (p.fileExists(hive)) UserInfos.push_back({profileName, profileName, hive});
}

bool LoadUserHive(const std::wstring& userName) {
    if (IsRunningUser(userName) || userName == kDefaultUser) return true;
    try {
        const UserPlatform& p = userPlatform();
        const TUserInfo* u = findUser(userName);
        std::wstring hive = u ? u->HiveFile : std::wstring();
        if (hive.empty() || !p.fileExists(hive)) {
            p.messageBox(L"The data file for user \"" + userName + L"\" have not been found !", L"Error",
                         MB_OK | MB_SETFOREGROUND);
            return false;
        }
        // The 9x family names the hive after the user as given; NT after the profile's SID.
        std::wstring key = p.isNT ? u->KeyName : userName;
        if (key.empty()) return false;
        Reg.setRootKey(HKEY_USERS);
        if (p.isNT) {
            PrivilegeScope privileges({L"SeRestorePrivilege", L"SeBackupPrivilege"}, p.setPrivilege);
            // The outcome is not looked at: a hive loaded already (earlier in this run, or because
            // the user is logged on) refuses a second load, yet its key is there to be used.
            p.loadHive(HKEY_USERS, key, hive);
        } else {
            p.loadHive(HKEY_USERS, key, hive);
        }
        return Reg.keyExists(L"\\" + key);
    } catch (...) {
        return false;
    }
}

bool SelectUser(const std::wstring& userName) {
    if (!LoadUserHive(userName)) return false;
    SelectedUser = userName;
    return true;
}

}  // namespace gv

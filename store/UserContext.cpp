// Users, the selected user and the user root rule.
#include "store/UserContext.h"

#include <windows.h>

#include "base/Strings.h"

namespace gv {

Registry Reg;
std::vector<TUserInfo> UserInfos;
std::wstring CurrentUser;
std::wstring SelectedUser;

std::wstring GetCurrentUserName() {
    wchar_t buf[256];
    DWORD len = 256;
    if (!GetUserNameW(buf, &len)) return {};
    return upperCase(buf);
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
    if (equalsNoCase(SelectedUser, CurrentUser)) {
        Reg.setRootKey(HKEY_CURRENT_USER);
        opened = Reg.openKey(L"\\" + std::wstring(path), true);
    } else if (SelectedUser != kDefaultUser) {
        Reg.setRootKey(HKEY_USERS);
        opened = Reg.openKey(KeyForUser(SelectedUser) + L"\\" + std::wstring(path), true);
    }
    return opened;
}

std::wstring KeyForUser(std::wstring_view userName) {
    for (const auto& u : UserInfos)
        if (equalsNoCase(u.UserName, userName)) return u.KeyName;
    return kDefaultUser;
}

}  // namespace gv

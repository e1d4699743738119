// The real machine's facts for the user list and hive loading.
#include "store/UserPlatform.h"

#include <sddl.h>

#include <vector>

#include "base/Files.h"
#include "base/Unique.h"
#include "store/Privileges.h"

namespace gv {

namespace {

std::wstring processUserSid() {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    // Pointer-sized elements keep the TOKEN_USER inside aligned (it begins with the SID's pointer).
    std::vector<ULONG_PTR> buffer((size + sizeof(ULONG_PTR) - 1) / sizeof(ULONG_PTR));
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    UniqueLocal owned(text);
    return text;
}

}  // namespace

UserPlatform machineUserPlatform() {
    UserPlatform p;
    // The high bit of GetVersion is set on the 9x family only.
    p.isNT = (GetVersion() & 0x80000000u) == 0;
    p.currentUserSid = &processUserSid;
    p.environment = [](const std::wstring& name) -> std::optional<std::wstring> {
        DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
        if (size == 0) return std::nullopt;
        std::wstring value(size, L'\0');
        DWORD got = GetEnvironmentVariableW(name.c_str(), value.data(), size);
        if (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        if (got >= size) return std::nullopt;  // changed in between; treat as unset
        value.resize(got);
        return value;
    };
    p.fileExists = [](const std::wstring& path) { return isRegularFile(path); };
    p.setPrivilege = [](const wchar_t* name, bool enable) { return setProcessPrivilege(name, enable); };
    p.loadHive = [](HKEY root, const std::wstring& key, const std::wstring& file) {
        return RegLoadKeyW(root, key.c_str(), file.c_str());
    };
    p.messageBox = [](const std::wstring& text, const std::wstring& caption, UINT type) {
        MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
    };
    return p;
}

UserPlatform& userPlatform() {
    static UserPlatform current = machineUserPlatform();
    return current;
}

}  // namespace gv

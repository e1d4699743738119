// The real machine's facts for the user list and hive loading.
#include "store/UserPlatform.h"

#include "base/Files.h"
#include "store/Privileges.h"

namespace gv {

UserPlatform machineUserPlatform() {
    UserPlatform p;
    // The high bit of GetVersion is set on the 9x family only.
    p.isNT = (GetVersion() & 0x80000000u) == 0;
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

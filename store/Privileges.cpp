// Privilege switching on the process token.
#include "store/Privileges.h"

#include <windows.h>

#include "base/Unique.h"

namespace gv {

bool setProcessPrivilege(const wchar_t* name, bool enable) noexcept {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) return false;
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    if (!LookupPrivilegeValueW(nullptr, name, &tp.Privileges[0].Luid)) return false;
    tp.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    if (!AdjustTokenPrivileges(token.get(), FALSE, &tp, sizeof(tp), nullptr, nullptr)) return false;
    // AdjustTokenPrivileges succeeds with ERROR_NOT_ALL_ASSIGNED when the token lacks the privilege.
    return GetLastError() == ERROR_SUCCESS;
}

PrivilegeScope::PrivilegeScope(std::initializer_list<const wchar_t*> names, Switch sw)
    : names_(names), switch_(std::move(sw)) {
    try {
        for (const wchar_t* n : names_) switch_(n, true);
    } catch (...) {
        // The destructor does not run for a half-built scope: switch everything off here.
        switchOff();
        throw;
    }
}

PrivilegeScope::~PrivilegeScope() { switchOff(); }

void PrivilegeScope::switchOff() noexcept {
    for (const wchar_t* n : names_) {
        try {
            switch_(n, false);
        } catch (...) {
            // A destructor must not throw; the next privilege is still switched off.
        }
    }
}

}  // namespace gv

// Switching named privileges of the process token, and a scope that switches a set of them on for
// one operation and off again on every way out of it.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

namespace gv {

// Enables or disables the privilege `name` (e.g. L"SeBackupPrivilege") in the process token.
// False when the token could not be adjusted or does not hold the privilege.
bool setProcessPrivilege(const wchar_t* name, bool enable) noexcept;

// Switches the named privileges on in the given order when constructed and off again in the same
// order when destroyed, whatever the outcome of the work in between (an exception included). A
// privilege that could not be switched on is still switched off: the state after the scope is
// "off" either way.
class PrivilegeScope {
public:
    using Switch = std::function<bool(const wchar_t* name, bool enable)>;
    PrivilegeScope(std::initializer_list<const wchar_t*> names, Switch sw);
    ~PrivilegeScope();
    PrivilegeScope(const PrivilegeScope&) = delete;
    PrivilegeScope& operator=(const PrivilegeScope&) = delete;

private:
    void switchOff() noexcept;

    std::vector<const wchar_t*> names_;
    Switch switch_;
};

}  // namespace gv

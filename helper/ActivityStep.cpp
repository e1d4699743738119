// The activity step of the site-group check.
#include "helper/ActivityStep.h"

#include "helper/ActivityLog.h"
#include "helper/CheckWindow.h"
#include "helper/HelperState.h"
#include "helper/Hooks.h"
#include "helper/UserKeys.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"

namespace gv {

ActivityOutcome RunActivityStep(TCheckWindow& window, const std::wstring& url) {
    THelperState& state = helperState();
    state.updateValues([](THelperValues& v) { v.LogFile.clear(); });
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    if (!openUserKeyToRead(reg, layout::kGroupsKey)) return ActivityOutcome::GoOn;

    // A window without tool bar is a pop-up. When the tool bar cannot be read or the window
    // refuses to quit, the navigation is checked as any other.
    if (reg.tryReadBool(layout::kKillPopups).value_or(false)) {
        const std::optional<bool> toolBar = window.toolBarShown();
        if (toolBar && !*toolBar && window.quit()) return ActivityOutcome::WindowClosing;
    }

    const bool logUser = reg.tryReadBool(layout::kLogUser).value_or(false);
    const std::optional<std::wstring> logFile = reg.tryReadString(layout::kLogFile);
    std::wstring user;
    state.updateValues([&](THelperValues& v) {
        if (logFile) v.LogFile = *logFile;
        user = v.CurrentUser;
    });
    if (logUser) (void)AppendLogLine(url, logFile.value_or(L""), user);

    const bool goHome = reg.tryReadBool(layout::kInActive).value_or(false);
    const bool close = reg.tryReadBool(layout::kInActiveClose).value_or(false);
    state.GoHomeWhenIdle = goHome;
    state.CloseWhenIdle = close;
    if (goHome || close) {
        if (!ThreadHasHooks()) InstallHooks();
        window.resumeWatcher();
    } else {
        if (ThreadHasHooks()) RemoveHooks();
        window.pauseWatcher();
    }
    if (auto minutes = reg.tryReadInteger(layout::kInActiveTime)) state.InactiveMinutes = *minutes;
    state.LastActivity = GetTickCount();
    return ActivityOutcome::GoOn;
}

}  // namespace gv

// Library-wide state of the browser helper: one set per browser process, shared by every helper
// object (one per browser window, each on its window's thread) and by their watcher threads.
#pragma once
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

namespace gv {

inline constexpr DWORD kDefaultInactiveMinutes = 5;

// The text values, and the external-file flag that goes with them. Object creation and the checks
// replace them while other windows read them, so they are only ever copied out or replaced whole
// under the state's lock.
struct THelperValues {
    std::wstring BlockPage;    // local page shown in place of a blocked page
    std::wstring AppPath;      // gatevane.exe, started with "/UPDATE"
    std::wstring CurrentUser;  // browsing user in upper case, or ".Default"; written into each log line
    std::wstring ExtSetFile;   // external settings file
    bool UseExtSet = false;    // take the site groups from ExtSetFile (never set while it is empty)
    std::wstring LogFile;      // activity log file, as the last check of any window read it
};

class THelperState {
public:
    THelperState() = default;
    THelperState(const THelperState&) = delete;
    THelperState& operator=(const THelperState&) = delete;

    // A consistent copy of the text values.
    THelperValues values() const;
    void replaceValues(THelperValues v);
    // Runs f(THelperValues&) under the lock; f must be short and must not call back into the state.
    template <class F>
    void updateValues(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        f(values_);
    }
    // Empties the text values (library unload).
    void clearValues();

    // Single values: each is written and read whole, and the last writer of any window wins.
    std::atomic<bool> GoHomeWhenIdle{false};
    std::atomic<bool> CloseWhenIdle{false};
    std::atomic<DWORD> InactiveMinutes{kDefaultInactiveMinutes};
    std::atomic<DWORD> LastActivity{0};  // GetTickCount of the last activity seen
    std::atomic<HHOOK> KeyboardHook{nullptr};
    std::atomic<HHOOK> MouseHook{nullptr};
    std::atomic<bool> HooksInstalled{false};

private:
    mutable std::mutex mutex_;
    THelperValues values_;
};

// The one state of this process (of this library image).
THelperState& helperState() noexcept;

}  // namespace gv

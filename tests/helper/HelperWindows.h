// Finding the helper's task windows of the test process among the desktop's message-only windows.
#pragma once
#include <windows.h>

#include <vector>

namespace gv::test {

// The task windows of this process. The walk goes over the message-only windows of every process
// on the desktop, and it ends early when the window it stands on goes meanwhile (another test
// process's helper, tests run side by side): it is begun again then.
inline std::vector<HWND> helperWindowsOfThisProcess() {
    for (;;) {
        std::vector<HWND> found;
        HWND last = nullptr;
        for (HWND w; (w = FindWindowExW(HWND_MESSAGE, last, L"GatevaneHelperTasks", nullptr)) != nullptr; last = w) {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            if (process == GetCurrentProcessId()) found.push_back(w);
        }
        if (!last || IsWindow(last)) return found;
    }
}

}  // namespace gv::test

// The message loop with idle update, termination and the program folder.
#include "platform/App.h"

#include "platform/Guard.h"

namespace gv {

Application& Application::instance() {
    // A function-local static: one Application per process, built on the first call.
    static Application app;
    return app;
}

std::wstring Application::programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // GetModuleFileNameW returns the full buffer size when it truncates. Example: a
        // 300-character path fills the 260-slot buffer, so n equals 260 and the buffer grows to
        // 520 before the next try.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return L".\\";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    // Keeps the trailing separator. On failure, or when there is no separator, the answer is the
    // relative current folder.
    return slash == std::wstring::npos ? std::wstring(L".\\") : path.substr(0, slash + 1);
}

void Application::releaseMainWindow(HWND hwnd) {
    // Only the current main window clears the state. The idle handlers and preTranslate are
    // dropped with it.
    if (!hwnd || hwnd != main_) return;
    main_ = nullptr;
    idle_.clear();
    preTranslate = nullptr;
}

void Application::terminate(int exitCode) {
    // The first code given wins. After terminate(3) and then terminate(5), the run ends with 3,
    // and both calls post 3.
    if (!terminated_) exitCode_ = exitCode;
    terminated_ = true;
    PostQuitMessage(exitCode_);
}

void Application::runIdle() noexcept {
    for (auto& handler : idle_) guardedVoid(handler);
}

bool Application::dispatch(MSG& msg) {
    // A quit message ends the loop with its code. Returning false tells run to stop at once,
    // without idle handlers.
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        exitCode_ = static_cast<int>(msg.wParam);
        return false;
    }
    bool used = false;
    // When preTranslate reports the message as used, it is neither translated nor dispatched.
    if (preTranslate) used = guarded([&] { return preTranslate(msg); }, false);
    if (!used) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

int Application::run() {
    if (!terminated_ && showMainForm_ && main_) {
        ShowWindow(main_, showCommand_);
        UpdateWindow(main_);
    }
    MSG msg;
    while (!terminated_) {
        // The whole queue is emptied before the idle handlers run once, and then WaitMessage
        // sleeps until the next message arrives.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!dispatch(msg)) return exitCode_;
        }
        runIdle();
        if (terminated_) break;
        WaitMessage();
    }
    // Drain the quit message a terminate() posted, so a later loop in the same thread is clean.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    return exitCode_;
}

void Application::processMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit is recorded but not acted on here. The rest of the queue is still handled, and
        // an enclosing run stops at its next check of terminated_.
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            continue;
        }
        dispatch(msg);
    }
    runIdle();
}

// Puts the object back to its startup state so run can be used again. Stale quit messages are
// removed, or they would end the next loop at once.
void Application::reset() {
    terminated_ = false;
    exitCode_ = 0;
    main_ = nullptr;
    showMainForm_ = true;
    showCommand_ = SW_SHOW;
    idle_.clear();
    preTranslate = nullptr;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace gv

// The message-only window that carries posted tasks to a helper object's browser thread.
#include "helper/HelperWindow.h"

#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "helper/Module.h"

namespace gv {
namespace {

constexpr wchar_t kClassName[] = L"GatevaneHelperTasks";
constexpr UINT kRunTask = WM_APP + 1;
// GWLP_USERDATA while the window may run tasks; cleared when its owner goes away.
constexpr LONG_PTR kAccepting = 1;

using Task = std::function<void()>;

std::mutex gClassLock;
bool gClassRegistered = false;

LRESULT CALLBACK helperWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    if (msg == kRunTask) {
        std::unique_ptr<Task> task(reinterpret_cast<Task*>(lParam));
        if (task && *task && GetWindowLongPtrW(hwnd, GWLP_USERDATA) == kAccepting) {
            try {
                (*task)();
            } catch (...) {
                // A task's failure ends with the task.
            }
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool registerClass() noexcept {
    std::lock_guard<std::mutex> lock(gClassLock);
    if (gClassRegistered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = helperWindowProc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    gClassRegistered = true;
    return true;
}

}  // namespace

HWND CreateHelperWindow() noexcept {
    if (!registerClass()) return nullptr;
    HWND hwnd = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr);
    if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, kAccepting);
    return hwnd;
}

void DestroyHelperWindow(HWND window) noexcept {
    if (!window) return;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        // Released on a foreign thread: let the window's own thread free the queued tasks and
        // then the window.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    MSG msg;
    while (PeekMessageW(&msg, window, kRunTask, kRunTask, PM_REMOVE)) delete reinterpret_cast<Task*>(msg.lParam);
    DestroyWindow(window);
}

bool PostHelperTask(HWND window, std::function<void()> task) noexcept {
    if (!window || !task) return false;
    auto* queued = new (std::nothrow) Task(std::move(task));
    if (!queued) return false;
    if (!PostMessageW(window, kRunTask, 0, reinterpret_cast<LPARAM>(queued))) {
        delete queued;
        return false;
    }
    return true;
}

void UnregisterHelperWindowClass() noexcept {
    std::lock_guard<std::mutex> lock(gClassLock);
    if (!gClassRegistered) return;
    UnregisterClassW(kClassName, ModuleInstance());
    gClassRegistered = false;
}

}  // namespace gv

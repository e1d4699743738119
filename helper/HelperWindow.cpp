// The queue of tasks for a helper object's browser thread and the message-only window that runs it.
#include "helper/HelperWindow.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "helper/Module.h"

namespace gv {

using Task = std::function<void()>;

// Shared by the helper object and its window's entry in the window table, so a message that comes
// after the object has gone still finds a valid queue.
struct HelperTaskQueue {
    std::mutex lock;
    std::condition_variable taskEnded;
    std::deque<Task> tasks;
    bool ownerGone = false;  // the object is going: nothing more starts, and the window is to go
    int running = 0;         // tasks started and not yet ended (more than one when a task pumps)
    HWND window = nullptr;
    DWORD thread = 0;  // the window's thread, the only one that may run tasks or destroy it
};

namespace {

constexpr wchar_t kClassName[] = L"GatevaneHelperTasks";
// "Run the queue" (or, once the owner has gone, "destroy the window"). Any program can post it,
// with any parameters: they are never read.
constexpr UINT kRunQueue = WM_APP + 1;

std::mutex gLock;  // the class registration and the window table
bool gClassRegistered = false;
// The queue of each live window. It lives here and not in the window's own data (GWLP_USERDATA,
// extra bytes), which other processes can overwrite. Each entry holds a module count: the library
// may not unload while a window with its procedure exists.
std::map<HWND, std::shared_ptr<HelperTaskQueue>> gWindows;

std::shared_ptr<HelperTaskQueue> queueOf(HWND hwnd) {
    std::lock_guard<std::mutex> lock(gLock);
    auto it = gWindows.find(hwnd);
    return it == gWindows.end() ? nullptr : it->second;
}

// Takes the window out of the table; false when it was no longer there. The caller releases the
// entry's module count once the window is gone.
bool forgetWindow(HWND hwnd) noexcept {
    std::shared_ptr<HelperTaskQueue> queue;  // freed outside the lock, with the tasks it still holds
    std::lock_guard<std::mutex> lock(gLock);
    auto it = gWindows.find(hwnd);
    if (it == gWindows.end()) return false;
    queue = std::move(it->second);
    gWindows.erase(it);
    return true;
}

// On the window's own thread: a window may be destroyed only by the thread that created it.
void destroyOwnWindow(HWND hwnd) noexcept {
    if (!forgetWindow(hwnd)) return;
    DestroyWindow(hwnd);
    ModuleRelease();
}

void runQueue(HWND hwnd) noexcept {
    std::shared_ptr<HelperTaskQueue> queue;
    std::deque<Task> batch;
    try {
        queue = queueOf(hwnd);
        if (!queue) return;
        std::lock_guard<std::mutex> lock(queue->lock);
        if (!queue->ownerGone) batch.swap(queue->tasks);
    } catch (...) {
        return;
    }
    for (Task& task : batch) {
        {
            // A task may end the object (a browser that drops its last reference inside Quit);
            // the tasks after it are then dropped. Counted under the lock that close() takes, so
            // an object going on another thread either stops this task or waits for its end.
            std::lock_guard<std::mutex> lock(queue->lock);
            if (queue->ownerGone) break;
            ++queue->running;
        }
        try {
            if (task) task();
        } catch (...) {
            // A task's failure ends with the task.
        }
        {
            std::lock_guard<std::mutex> lock(queue->lock);
            --queue->running;
        }
        queue->taskEnded.notify_all();
    }
    bool gone;
    {
        std::lock_guard<std::mutex> lock(queue->lock);
        gone = queue->ownerGone;
    }
    if (gone) destroyOwnWindow(hwnd);
}

LRESULT CALLBACK helperWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    switch (msg) {
    case kRunQueue:
        runQueue(hwnd);
        return 0;
    case WM_CLOSE:
        // Its owner destroys it: DefWindowProc would destroy it for anyone who posts a close
        // request, and the idle watcher would lose its way to the browser thread.
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

bool registerClass() noexcept {
    std::lock_guard<std::mutex> lock(gLock);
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

bool HelperTasks::create() noexcept {
    if (queue_) return true;
    if (!registerClass()) return false;
    try {
        auto queue = std::make_shared<HelperTaskQueue>();
        queue->thread = GetCurrentThreadId();
        queue->window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr);
        if (!queue->window) return false;
        try {
            std::lock_guard<std::mutex> lock(gLock);
            gWindows.emplace(queue->window, queue);
        } catch (...) {
            DestroyWindow(queue->window);
            return false;
        }
        ModuleAddRef();
        queue_ = std::move(queue);
        return true;
    } catch (...) {
        return false;
    }
}

bool HelperTasks::post(Task task) noexcept {
    if (!queue_ || !task) return false;
    HelperTaskQueue& queue = *queue_;
    try {
        Task unsent;  // freed after the lock is released
        std::lock_guard<std::mutex> lock(queue.lock);
        if (queue.ownerGone) return false;
        queue.tasks.push_back(std::move(task));
        // Posted under the lock, so a failed post takes back its own task and no other.
        if (PostMessageW(queue.window, kRunQueue, 0, 0)) return true;
        unsent = std::move(queue.tasks.back());
        queue.tasks.pop_back();
        return false;
    } catch (...) {
        return false;
    }
}

void HelperTasks::close() noexcept {
    // queue_ itself stays until destruction: the watcher may still post (and is refused) until
    // its owner has stopped it.
    const std::shared_ptr<HelperTaskQueue>& queue = queue_;
    if (!queue) return;
    const bool ownThread = queue->thread == GetCurrentThreadId();
    std::deque<Task> dropped;  // freed after the lock is released
    {
        std::unique_lock<std::mutex> lock(queue->lock);
        if (queue->ownerGone) return;
        queue->ownerGone = true;
        if (ownThread) {
            // A task running here is the caller's own (one that ends the object): no wait.
            dropped.swap(queue->tasks);
        } else {
            // The tasks go with the queue. One that the window's thread started before this still
            // uses the object: the owner goes on with its teardown once it has ended.
            queue->taskEnded.wait(lock, [&] { return queue->running == 0; });
        }
    }
    if (ownThread) {
        destroyOwnWindow(queue->window);
        return;
    }
    // Released on another thread: the message tells the window's thread to destroy it. When that
    // thread has ended, its windows went with it and only the table entry is left. A post refused
    // while the window lives (its thread's queue full) leaves the window to the next run message
    // or to its thread's end, and the library loaded until then.
    const bool windowLives = GetWindowThreadProcessId(queue->window, nullptr) == queue->thread;
    if (windowLives && PostMessageW(queue->window, kRunQueue, 0, 0)) return;
    if (!windowLives && forgetWindow(queue->window)) ModuleRelease();
}

void UnregisterHelperWindowClass() noexcept {
    std::lock_guard<std::mutex> lock(gLock);
    if (!gClassRegistered) return;
    UnregisterClassW(kClassName, ModuleInstance());
    gClassRegistered = false;
}

}  // namespace gv

// Per-thread activity hooks.
#include "helper/Hooks.h"

#include <map>
#include <mutex>

#include "helper/HelperState.h"
#include "helper/Module.h"

namespace gv {

namespace {

struct ThreadHooks {
    HHOOK keyboard = nullptr;
    HHOOK mouse = nullptr;
    int objects = 0;
};

std::mutex gMutex;
std::map<DWORD, ThreadHooks> gThreads;  // by thread id

// Installs one hook on the calling thread; the module count is held while it exists.
HHOOK hook(int kind, HOOKPROC proc) {
    HHOOK h = SetWindowsHookExW(kind, proc, nullptr, GetCurrentThreadId());
    if (h) ModuleAddRef();
    return h;
}

// Removes one hook and gives its module count back. A failed unhook means the hook is already
// gone (its thread ended), so the count goes back either way.
bool unhook(HHOOK& h) {
    if (!h) return true;
    const bool ok = UnhookWindowsHookEx(h) != FALSE;
    h = nullptr;
    ModuleRelease();
    return ok;
}

void publish() {
    bool any = false;
    HHOOK keyboard = nullptr, mouse = nullptr;
    for (const auto& [id, t] : gThreads) {
        if (t.keyboard || t.mouse) {
            any = true;
            keyboard = t.keyboard;
            mouse = t.mouse;
        }
    }
    helperState().HooksInstalled = any;
    helperState().KeyboardHook = keyboard;
    helperState().MouseHook = mouse;
}

bool removeLocked(DWORD thread) {
    auto it = gThreads.find(thread);
    if (it == gThreads.end()) return true;
    const bool k = unhook(it->second.keyboard);
    const bool m = unhook(it->second.mouse);
    if (it->second.objects <= 0) gThreads.erase(it);
    publish();
    return k && m;
}

}  // namespace

bool InstallHooks() {
    std::lock_guard<std::mutex> lock(gMutex);
    ThreadHooks& t = gThreads[GetCurrentThreadId()];
    if (!t.keyboard) t.keyboard = hook(WH_KEYBOARD, KeyboardProc);
    if (!t.mouse) t.mouse = hook(WH_MOUSE, MouseProc);
    const bool both = t.keyboard && t.mouse;
    if (!both) {
        unhook(t.keyboard);
        unhook(t.mouse);
    }
    publish();
    return both;
}

bool RemoveHooks() {
    std::lock_guard<std::mutex> lock(gMutex);
    return removeLocked(GetCurrentThreadId());
}

bool ThreadHasHooks() {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gThreads.find(GetCurrentThreadId());
    return it != gThreads.end() && it->second.keyboard && it->second.mouse;
}

std::size_t HookedThreadCount() {
    std::lock_guard<std::mutex> lock(gMutex);
    std::size_t n = 0;
    for (const auto& [id, t] : gThreads)
        if (t.keyboard || t.mouse) ++n;
    return n;
}

void AttachHelperObject(DWORD thread) {
    std::lock_guard<std::mutex> lock(gMutex);
    ++gThreads[thread].objects;
}

void DetachHelperObject(DWORD thread) {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gThreads.find(thread);
    if (it == gThreads.end()) return;
    if (--it->second.objects <= 0) removeLocked(thread);
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
    if (code >= 0 && !(lParam & 0x8000)) helperState().LastActivity = GetTickCount();
    const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    return code < 0 ? next : 0;
}

LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
    if (code == HC_ACTION || code == HC_NOREMOVE) helperState().LastActivity = GetTickCount();
    const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    return code < 0 ? next : 0;
}

}  // namespace gv

// Work posted to a helper object's browser thread from another thread (the idle watcher's way
// to reach the browser): it runs on the browser thread from its message loop, and work still
// queued when the object goes away is freed without running, wherever the object is released.
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "helper/Module.h"
#include "helper/WaylockOP.h"
#include "tests/helper/RegistrySandbox.h"

using Microsoft::WRL::ComPtr;

namespace gv::test {
namespace {

void pumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000) {
    DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < limitMs) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(1);
    }
}

// The helper's task windows of this process.
std::vector<HWND> helperWindows() {
    std::vector<HWND> found;
    for (HWND w = nullptr; (w = FindWindowExW(HWND_MESSAGE, w, L"GatevaneHelperTasks", nullptr));) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId()) found.push_back(w);
    }
    return found;
}

TEST(HelperTasks, RunOnTheBrowserThreadAndDieWithTheObject) {
    RegistrySandbox sandbox{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    {
        ComPtr<IObjectWithSite> site;
        ASSERT_EQ(TWaylockOP::Create(IID_PPV_ARGS(&site)), S_OK);
        auto* object = static_cast<TWaylockOP*>(site.Get());
        EXPECT_EQ(object->ThreadId(), GetCurrentThreadId());

        std::atomic<DWORD> ranOn{0};
        std::thread([&] { EXPECT_TRUE(object->PostToBrowserThread([&] { ranOn = GetCurrentThreadId(); })); }).join();
        EXPECT_EQ(ranOn.load(), 0u);  // not before the browser thread's loop takes it
        pumpUntil([&] { return ranOn != 0; });
        EXPECT_EQ(ranOn.load(), GetCurrentThreadId());

        // A task that throws ends alone; later tasks still run.
        bool after = false;
        EXPECT_TRUE(object->PostToBrowserThread([] { throw 1; }));
        EXPECT_TRUE(object->PostToBrowserThread([&] { after = true; }));
        pumpUntil([&] { return after; });
        EXPECT_TRUE(after);

        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> watch = held;
        bool ran = false;
        EXPECT_TRUE(object->PostToBrowserThread([held, &ran] { ran = true; }));
        held.reset();
        EXPECT_FALSE(watch.expired());
        site.Reset();
        EXPECT_TRUE(watch.expired());  // freed with the object
        pumpUntil([] { return false; }, 200);
        EXPECT_FALSE(ran);
    }
    CoUninitialize();
}

// A window may be destroyed only by its own thread: an object released on another thread has the
// browser thread's loop destroy its window, and the library stays loaded until then.
TEST(HelperTasks, AnObjectReleasedOnAnotherThreadHasItsWindowDestroyedOnItsOwn) {
    RegistrySandbox sandbox{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    const long modules = ModuleCount();
    {
        ComPtr<IObjectWithSite> site;
        ASSERT_EQ(TWaylockOP::Create(IID_PPV_ARGS(&site)), S_OK);
        auto* object = static_cast<TWaylockOP*>(site.Get());
        ASSERT_EQ(helperWindows().size(), 1u);

        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> watch = held;
        bool ran = false;
        EXPECT_TRUE(object->PostToBrowserThread([held, &ran] { ran = true; }));
        held.reset();
        std::thread([&] { site.Reset(); }).join();
        EXPECT_GT(ModuleCount(), modules) << "the window still exists";
        pumpUntil([] { return helperWindows().empty(); });
        EXPECT_TRUE(helperWindows().empty());
        EXPECT_FALSE(ran);
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(ModuleCount(), modules);
    }
    CoUninitialize();
}

}  // namespace
}  // namespace gv::test

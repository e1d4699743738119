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

#include "base/Unique.h"
#include "helper/Module.h"
#include "helper/WaylockOP.h"
#include "tests/browser/TestBrowser.h"
#include "tests/helper/HelperWindows.h"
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

void pumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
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
        ASSERT_EQ(helperWindowsOfThisProcess().size(), 1u);

        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> watch = held;
        bool ran = false;
        EXPECT_TRUE(object->PostToBrowserThread([held, &ran] { ran = true; }));
        held.reset();
        std::thread([&] { site.Reset(); }).join();
        EXPECT_GT(ModuleCount(), modules) << "the window still exists";
        pumpUntil([] { return helperWindowsOfThisProcess().empty(); });
        EXPECT_TRUE(helperWindowsOfThisProcess().empty());
        EXPECT_FALSE(ran);
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(ModuleCount(), modules);
    }
    CoUninitialize();
}

// The object's teardown calls out to the browser (Unadvise), and the browser thread's loop may run
// meanwhile: inside that call, or beside it when the object is released on another thread. The
// watcher that the queued tasks use is gone by then: no task may start once the object is going.
TEST(HelperTasks, NoQueuedTaskStartsOnceTheObjectIsGoing) {
    RegistrySandbox sandbox{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    for (const bool elsewhere : {false, true}) {
        ComPtr<TestBrowser> browser = TestBrowser::Create();
        ComPtr<IObjectWithSite> site;
        ASSERT_EQ(TWaylockOP::Create(IID_PPV_ARGS(&site)), S_OK);
        ASSERT_EQ(site->SetSite(static_cast<IWebBrowser2*>(browser.Get())), S_OK);
        browser->dropSinks();  // the test's reference is the last one
        bool ran = false;
        ASSERT_TRUE(static_cast<TWaylockOP*>(site.Get())->PostToBrowserThread([&ran] { ran = true; }));
        if (!elsewhere) {
            browser->setUnadviseAction(pumpPending);
            site.Reset();
        } else {
            UniqueHandle inUnadvise(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            UniqueHandle pumped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            browser->setUnadviseAction([&] {
                SetEvent(inUnadvise.get());
                WaitForSingleObject(pumped.get(), 10000);
            });
            std::thread releaser([&] { site.Reset(); });
            WaitForSingleObject(inUnadvise.get(), 10000);
            pumpPending();
            SetEvent(pumped.get());
            releaser.join();
        }
        pumpUntil([] { return helperWindowsOfThisProcess().empty(); });
        EXPECT_TRUE(helperWindowsOfThisProcess().empty());
        EXPECT_FALSE(ran) << (elsewhere ? "released on another thread" : "released on its own thread");
    }
    CoUninitialize();
}

}  // namespace
}  // namespace gv::test

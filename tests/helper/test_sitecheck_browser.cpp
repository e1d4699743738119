// The navigation check through a helper object hosted by the test browser: blocking with and
// without the blocked page, its own navigation, a failing Stop, local paths, the password, the
// external file with the update start of a stub program, pop-ups, typed addresses at quit, and
// (in the short-period build) the idle actions.
#include <gtest/gtest.h>
#include <windows.h>
#include <exdispid.h>

#include <mutex>

#include "HelperFixture.h"
#include "base/Strings.h"
#include "helper/Activity.h"
#include "helper/Alert.h"
#include "helper/Module.h"
#include "helper/SiteCheck.h"
#include "helper/WaylockOP.h"
#include "store/services/PasswordScrambling.h"
#include "tests/browser/TestBrowser.h"
#include "tests/helper/HelperWindows.h"

using Microsoft::WRL::ComPtr;
using namespace gv;
using namespace gv::test;

namespace {

std::mutex gAlertLock;
std::vector<std::pair<std::wstring, std::wstring>> gAlerts;

// Installed as the alert sink in SetUp, so a test can compare the text and caption of each alert
// in the order they arrived; the lock keeps concurrent appends from colliding.
void captureAlert(std::wstring_view text, std::wstring_view caption) {
    std::lock_guard<std::mutex> lock(gAlertLock);
    gAlerts.emplace_back(text, caption);
}

// Keeps the running executable's path up to and including its last backslash, then appends the
// name: C:\t\tests.exe with name a.exe gives C:\t\a.exe. With no backslash, npos + 1 wraps to 0
// and only the name is returned.
std::wstring besideSelf(const wchar_t* name) {
    wchar_t buf[MAX_PATH];
    GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring p = buf;
    return p.substr(0, p.find_last_of(L'\\') + 1) + name;
}

// Runs the posted tasks of this thread until `done` holds or `ms` pass.
template <class F>
bool pumpUntil(F done, DWORD ms) {
    // The tick difference is unsigned DWORD arithmetic, so it stays correct when the counter
    // wraps. The timeout is checked before each drain, so the result is false once ms pass even if
    // messages are still queued.
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        MSG msg;
        // Drains every queued message, so tasks posted to this thread run here; the short sleep
        // keeps the loop from spinning.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    return true;
}

class BrowserCheckTest : public HelperTest {
protected:
    // The base setup runs first, then a single-threaded COM apartment is opened on this thread,
    // which the browser and helper objects both live in. The checker's services are saved so
    // TearDown can restore them after the prompt is swapped for the scripted one.
    void SetUp() override {
        HelperTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        gAlerts.clear();
        SetAlertSink(captureAlert);
        saved_ = checkServices();
        checkServices().prompt = &prompt_;
        browser_ = TestBrowser::Create();
        // A failing ASSERT here ends the test before any navigation is fired.
        ASSERT_EQ(TWaylockOP::Create(IID_PPV_ARGS(&site_)), S_OK);
        ASSERT_EQ(site_->SetSite(static_cast<IWebBrowser2*>(browser_.Get())), S_OK);
        // Only the path is chosen; tests that need the blocked page write the file themselves.
        blockPage_ = file(L"blocked.htm");
        // No program path and no external file by default; the user name is the one the log lines
        // are expected to start with.
        setState([&](THelperValues& v) {
            v.BlockPage = blockPage_;
            v.AppPath.clear();
            v.ExtSetFile.clear();
            v.UseExtSet = false;
            v.CurrentUser = L"ALICE";
        });
    }
    void TearDown() override {
        // site_ is null only when a test released it itself, as the idle test does inside Quit.
        // The helper is released before the browser, and COM is closed last, matching SetUp.
        if (site_) browser_->fireOnQuit();
        site_.Reset();
        browser_.Reset();
        checkServices() = saved_;
        SetAlertSink(nullptr);
        CoUninitialize();
        HelperTest::TearDown();
    }
    template <class F>
    void setState(F f) {
        helperState().updateValues(f);
    }
    ComPtr<TestBrowser> browser_;
    ComPtr<IObjectWithSite> site_;
    ScriptedPrompt prompt_;
    CheckServices saved_;
    std::wstring blockPage_;
};

}  // namespace

// fireBeforeNavigate2 returns the cancel flag: false means the navigation passed, true means it
// was cancelled.
TEST_F(BrowserCheckTest, ABlockedSiteIsReplacedByTheBlockedPageWhichPassesInAnyForm) {
    writeFile(blockPage_, "<html>blocked</html>");
    const std::wstring log = file(L"browse.log");
    setNumber(L"", L"LogUser", 1);
    setText(L"", L"LogFile", log);
    setGroup(L"Games", {{L"Disallow", 1}}, {L"games"});

    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"http://news.example/"));
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"http://games.example/"));
    // A block is one Stop followed by one Navigate to the blocked page with empty optional
    // arguments; no alert is raised because the page exists.
    ASSERT_EQ(browser_->callsOf(L"Stop").size(), 1u);
    const auto navigations = browser_->callsOf(L"Navigate");
    ASSERT_EQ(navigations.size(), 1u);
    EXPECT_EQ(navigations[0].argument, blockPage_);
    EXPECT_TRUE(navigations[0].optionalArgsEmpty);
    EXPECT_TRUE(gAlerts.empty());

    // The browser reports the helper's own navigation as a file URL: it passes, unlogged.
    std::wstring asUrl = L"file:///" + blockPage_;
    for (auto& c : asUrl)
        if (c == L'\\') c = L'/';
    EXPECT_FALSE(browser_->fireBeforeNavigate2(asUrl));
    EXPECT_FALSE(browser_->fireBeforeNavigate2(blockPage_));
    // Stop stays at one, so neither form of the blocked page was treated as a block.
    EXPECT_EQ(browser_->callsOf(L"Stop").size(), 1u);

    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"http://third.example/"));
    const std::string text = fileText(log);
    const size_t first = text.find("ALICE,http://news.example/,");
    const size_t second = text.find("ALICE,http://games.example/,");
    const size_t third = text.find("ALICE,http://third.example/,");
    // Each log line starts with user, URL and a comma. The first line sits at offset 0, and the
    // three appear in order. Exactly three newlines means the blocked games page was logged, while
    // the two navigations to the blocked page were not.
    EXPECT_TRUE(first == 0 && second != std::string::npos && third != std::string::npos && first < second &&
                second < third)
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

// blocked.htm is never written, so the navigation is still cancelled and stopped, but nothing is
// navigated and one alert tells the user instead.
TEST_F(BrowserCheckTest, WithoutTheBlockedPageFileTheUserIsTold) {
    setGroup(L"Games", {{L"Disallow", 1}}, {L"games"});
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"http://games.example/"));
    EXPECT_EQ(browser_->callsOf(L"Stop").size(), 1u);
    EXPECT_TRUE(browser_->callsOf(L"Navigate").empty());
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_EQ(gAlerts[0].first, L"This web page is disallowed !");
    EXPECT_EQ(gAlerts[0].second, L"Gatevane");
}

// Stop fails with E_FAIL. The cancel still holds, no Navigate follows, and one alert carries the
// prefix plus a non-empty description under its own caption.
TEST_F(BrowserCheckTest, AFailingStopIsReportedAndTheCancelStands) {
    writeFile(blockPage_, "<html>blocked</html>");
    setGroup(L"Games", {{L"Disallow", 1}}, {L"games"});
    browser_->failMethod(L"Stop", E_FAIL);
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"http://games.example/"));
    EXPECT_TRUE(browser_->callsOf(L"Navigate").empty());
    ASSERT_EQ(gAlerts.size(), 1u);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(gAlerts[0].first.rfind(L"Exception raised: ", 0), 0u) << toUtf8(gAlerts[0].first);
    EXPECT_GT(gAlerts[0].first.size(), std::wstring(L"Exception raised: ").size());
    EXPECT_EQ(gAlerts[0].second, L"WaylockOP");
}

// In this group a local path passes while an ordinary web address is blocked. Once NoRun is 1
// under the explorer policy key in HKEY_CURRENT_USER, the same local path is blocked too.
TEST_F(BrowserCheckTest, LocalPathsPassUnlessTheExplorerPoliciesForbidThem) {
    setGroup(L"OnlySchool", {{L"Disallow", 1}, {L"inTheList", 0}}, {L"school"});
    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"C:\\Users\\page.htm"));
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"http://elsewhere/"));
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.openKey(layout::kExplorerPolicyKey, true));
    ASSERT_TRUE(reg.writeInteger(L"NoRun", 1));
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"C:\\Users\\page.htm"));
}

// The scripted prompt answers true once and false the next time. asked equal to 2 shows the second
// navigation to the same site asked again, so an accepted password lifts the block for one
// navigation only.
TEST_F(BrowserCheckTest, TheGroupPasswordLiftsTheBlockForOneNavigation) {
    setGroup(L"Locked", {{L"Disallow", 1}, {L"PassControl", 1}}, {L"locked"});
    setText(L"Locked", L"Password", EncodePassword(passwordScrambleKey(), L"open sesame"));
    prompt_.answer = true;
    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"http://locked/"));
    prompt_.answer = false;  // cancelled, or the third wrong entry
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"http://locked/"));
    EXPECT_EQ(prompt_.asked, 2);
}

// The stub writes its arguments to the file named by GV_STUB_LOG. The variable is set before the
// first navigation and cleared at the end.
TEST_F(BrowserCheckTest, TheExternalFileDecidesAndANewStampStartsTheProgramOnce) {
    const std::wstring ini = file(L"shared settings.ini");
    const std::wstring stubLog = file(L"stub.log");
    SetEnvironmentVariableW(L"GV_STUB_LOG", stubLog.c_str());
    // The ini path contains a space. Its stamp differs from the stored UpdateDate, which makes the
    // first navigation start the program.
    writeFile(ini,
              "[UpdateDate]\r\nDateTime=14/12/2026 08:00:00\r\n"
              "[URLsGroups]\r\n0=Kids\r\n"
              "[Kids]\r\nDisallow=1\r\n"
              "[Kids_URLs]\r\n0=casino\r\n");
    setState([&](THelperValues& v) {
        v.ExtSetFile = ini;
        v.UseExtSet = true;
        v.AppPath = besideSelf(L"gv_stub_update.exe");
    });
    // The external file's Kids group decides here: casino is cancelled and library passes.
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"http://casino.example/"));
    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"http://library.example/"));
    // The program starts later than the navigation returns, so posted tasks are pumped for up to
    // 20 seconds until the stub log has content.
    EXPECT_TRUE(pumpUntil([&] { return !fileText(stubLog).empty(); }, 20000)) << "the stub program never ran";
    Sleep(500);  // a second start, if any, would have written by now
    // A single /UPDATE line shows the program started once for both navigations. The stamp then
    // appears as the stored UpdateDate.
    EXPECT_EQ(fileText(stubLog), "/UPDATE\r\n");
    EXPECT_EQ(readText(L"", L"UpdateDate"), L"14/12/2026 08:00:00");
    SetEnvironmentVariableW(L"GV_STUB_LOG", nullptr);
}

// Every address is blocked here. With the toolbar at 0 and KillPopups on, the window is asked to
// Quit and its navigation is not cancelled. With the toolbar at 1 the ordinary block applies, and
// the Quit count stays at one.
TEST_F(BrowserCheckTest, APopUpWindowIsAskedToQuitAndItsNavigationGoesOn) {
    setNumber(L"", L"KillPopups", 1);
    setGroup(L"All", {{L"Disallow", 1}, {L"inTheList", 0}}, {});
    browser_->setToolBar(0);
    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"http://popup.example/"));
    EXPECT_EQ(browser_->callsOf(L"Quit").size(), 1u);
    browser_->setToolBar(1);
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"http://popup.example/"));
    EXPECT_EQ(browser_->callsOf(L"Quit").size(), 1u);
}

// The first quit, before kClearTypedURL is written, leaves url1 in place.
TEST_F(BrowserCheckTest, TypedAddressesAreClearedAtQuitOnlyWhenAskedFor) {
    const wchar_t* typedKey = L"Software\\Microsoft\\Internet Explorer\\TypedUrls";
    Registry typed;
    typed.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(typed.openKey(typedKey, true));
    ASSERT_TRUE(typed.writeString(L"url1", L"http://a/"));
    browser_->fireOnQuit();
    EXPECT_EQ(typed.valueNames().size(), 1u);

    // The same helper object is attached to a second browser through SetSite, so the value written
    // afterwards is read at that browser's quit.
    ComPtr<TestBrowser> second = TestBrowser::Create();
    ASSERT_EQ(site_->SetSite(static_cast<IWebBrowser2*>(second.Get())), S_OK);
    Registry program;
    program.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(program.openKey(layout::kProgramKey, true));
    ASSERT_TRUE(program.writeString(layout::kClearTypedURL, L""));
    second->fireOnQuit();
    EXPECT_TRUE(typed.valueNames().empty());
}

// Any program on the desktop can post to the helper's message-only windows. What it posts carries
// nothing the helper trusts and closes nothing: the window stays guarded and its watcher still
// reaches it.
TEST_F(BrowserCheckTest, MessagesPostedFromOutsideLeaveTheHelperWorking) {
    // A blocking group is set first, so the check after the junk shows blocking still works.
    setGroup(L"Games", {{L"Disallow", 1}}, {L"games"});
    const std::vector<HWND> windows = gv::test::helperWindowsOfThisProcess();
    ASSERT_FALSE(windows.empty());
    struct Junk {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Junk junk[] = {
        {WM_APP + 1, 0, 0x41414141},  // the task message as it once was, with a made-up address
        {WM_APP + 1, 0x41414141, 0},
        {WM_APP, 1, 0x41414141},
        {WM_APP + 2, 0, 0x41414141},
        {0xBFFF, 0x41414141, 0x41414141},
        {WM_USER, 0x41414141, 0x41414141},
        {WM_USER + 1, 0, 0x41414141},
        {0x7FFF, 0x41414141, 0x41414141},
        {WM_CLOSE, 0, 0},
        {WM_SYSCOMMAND, SC_CLOSE, 0},
        {WM_DESTROY, 0, 0},
        {WM_NCDESTROY, 0, 0},
        {WM_ENDSESSION, TRUE, 0},
    };
    // Each message is posted to each helper window; a failed post reports the message number.
    for (HWND w : windows)
        for (const Junk& j : junk) EXPECT_TRUE(PostMessageW(w, j.msg, j.wParam, j.lParam)) << j.msg;
    // Posted messages of one thread come in order: once this one is here, the junk has been handled.
    constexpr UINT kDone = WM_APP + 0x100;
    // The marker is a thread message with a null window handle. The loop dispatches everything
    // before it and also stops on WM_QUIT or an error.
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kDone, 0, 0));
    for (MSG msg; GetMessageW(&msg, nullptr, 0, 0) > 0 && !(msg.hwnd == nullptr && msg.message == kDone);)
        DispatchMessageW(&msg);

    // Each window still exists, and the blocking check still cancels.
    for (HWND w : windows) EXPECT_TRUE(IsWindow(w)) << "a window closed from outside";
    EXPECT_TRUE(browser_->fireBeforeNavigate2(L"http://games.example/"));
#ifdef GV_IDLE_TEST_BUILD
    // The one-minute idle time is short in this build. GoHome arriving within 10 seconds shows the
    // watcher still reaches the browser after the junk.
    setNumber(L"", L"InActive", 1);
    setNumber(L"", L"InActiveTime", 1);
    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"http://start/"));
    EXPECT_TRUE(pumpUntil([&] { return !browser_->callsOf(L"GoHome").empty(); }, 10000))
        << "the idle action no longer reaches the browser";
#endif
}

#ifdef GV_IDLE_TEST_BUILD
TEST_F(BrowserCheckTest, IdleWindowsGoHomeOrCloseOnTheirOwnThread) {
    // Fails to compile unless both idle constants are below one second.
    static_assert(kIdlePeriodMs < 1000 && kIdleMinuteMs < 1000, "the short-period build");
    setNumber(L"", L"InActive", 1);
    setNumber(L"", L"InActiveTime", 1);
    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"http://start/"));
    ASSERT_TRUE(pumpUntil([&] { return !browser_->callsOf(L"GoHome").empty(); }, 10000));
    // GoHome runs on the test thread, the thread the browser was created on.
    EXPECT_EQ(browser_->callsOf(L"GoHome")[0].threadId, GetCurrentThreadId());
    // The test browser navigates to its home page inside GoHome; that navigation's check starts
    // the idle count again, so the window goes home once more after the next idle minute.
    ASSERT_TRUE(pumpUntil([&] { return browser_->callsOf(L"GoHome").size() >= 2; }, 10000))
        << "the watcher counts again from the home page's navigation";

    // Idle now closes instead of going home. Quit fails at first, so two calls show the watcher
    // retried. One hooked thread remains while the helper lives.
    setNumber(L"", L"InActive", 0);
    setNumber(L"", L"InActiveClose", 1);
    // A Quit that fails leaves the watcher running: it asks again at its next pass.
    browser_->failMethod(L"Quit", E_FAIL);
    EXPECT_FALSE(browser_->fireBeforeNavigate2(L"http://home/"));
    ASSERT_TRUE(pumpUntil([&] { return browser_->callsOf(L"Quit").size() >= 2; }, 10000));
    EXPECT_EQ(browser_->callsOf(L"Quit")[0].threadId, GetCurrentThreadId());
    EXPECT_EQ(HookedThreadCount(), 1u);

    // The window closes inside Quit and drops its last reference to the helper object there: the
    // object, with its watcher, lasts until the idle action has ended.
    long countBefore = -1, countInside = -1;
    // Inside Quit the browser fires OnQuit and the test drops its last reference. The module count
    // read before and after this inside Quit must match, showing the object survives until the
    // action returns.
    browser_->setQuitAction([&] {
        countBefore = ModuleCount();
        browser_->fireOnQuit();
        site_.Reset();
        countInside = ModuleCount();
    });
    // With failures cleared, the next Quit succeeds and runs the action. countInside starts at -1,
    // so any value of 0 or more signals that the action ran.
    browser_->clearFailures();
    ASSERT_TRUE(pumpUntil([&] { return countInside >= 0; }, 10000));
    EXPECT_EQ(countInside, countBefore) << "the object outlives the browser's last reference inside Quit";
    EXPECT_LT(ModuleCount(), countBefore) << "it goes once the action is over";
    EXPECT_EQ(HookedThreadCount(), 0u) << "no hook outlives the helper objects of its thread";
}
#endif

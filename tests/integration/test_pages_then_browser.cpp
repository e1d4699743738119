// The administrator's road from the pages to the browser: in the main window (under Xvfb) a group
// is created on the Web Spy page, given a password and a time window through the dialogs and its
// sites on its site list page, logging is switched on, and Save is pressed; then a helper object
// hosted by the test browser, reading what was saved, blocks, asks for the password and lets
// the sites through exactly at the times the window gives.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "config/ui/pages/WebSpyPagesRes.h"
#include "helper/Alert.h"
#include "helper/HelperState.h"
#include "helper/SiteCheck.h"
#include "helper/WaylockOP.h"
#include "platform/FileDialogs.h"
#include "tests/browser/TestBrowser.h"
#include "tests/helper/HelperFixture.h"
#include "tests/ui/MainWindowFixture.h"

using Microsoft::WRL::ComPtr;

namespace gv::test {
namespace {

std::vector<std::wstring> gAlerts;
void captureAlert(std::wstring_view text, std::wstring_view) { gAlerts.emplace_back(text); }

class PagesThenBrowser : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        dir_ = scratchFolder(L"gv_pages_browser_");
        log_ = dir_ + L"\\activity.log";
        gAlerts.clear();
        SetAlertSink(captureAlert);
        saved_ = checkServices();
        checkServices().prompt = &prompt_;
        checkServices().clock = [this] { return std::optional<SYSTEMTIME>(now_); };
        SetFileDialogHook([this](const FileDialogRequest&) { return std::optional<std::wstring>(log_); });
    }
    void TearDown() override {
        SetFileDialogHook(nullptr);
        checkServices() = saved_;
        SetAlertSink(nullptr);
        helperState().replaceValues(THelperValues{});
        MainWindowTest::TearDown();
        DeleteFileW(log_.c_str());
        RemoveDirectoryW(dir_.c_str());
    }
    // Presses the page's button `opener`, acts on the dialog it opens and closes it with `button`.
    void answerDialog(int opener, const wchar_t* caption, std::function<void(HWND)> act, int button) {
        DialogAnswer answer(caption, [&](HWND dlg) {
            act(dlg);
            SendMessageW(GetDlgItem(dlg, button), BM_CLICK, 0, 0);
        });
        SendMessageW(control(opener), BM_CLICK, 0, 0);
        ASSERT_TRUE(DialogAnswer::seen()) << caption;
    }
    // Navigates the hosted helper at a moment of the week; true when the navigation was cancelled.
    bool blocked(TestBrowser& browser, const wchar_t* url, SYSTEMTIME at, bool password) {
        now_ = at;
        prompt_.answer = password;
        return browser.fireBeforeNavigate2(url);
    }

    ScriptedPrompt prompt_;
    CheckServices saved_;
    SYSTEMTIME now_{};
    std::wstring dir_, log_;
};

TEST_F(PagesThenBrowser, WhatThePagesSaveIsWhatTheHelperEnforces) {
    start();
    selectNode(WebSpyIndex);
    answerDialog(IDC_SPY_ADDBTN, L"New Web Spy group", [](HWND dlg) { SetDlgItemTextW(dlg, IDC_NEWGROUP, L"Evenings"); }, IDOK);
    click(IDC_DISALLOW);
    click(IDC_PASSCONTROL);
    type(IDC_PASSEDIT, L"Open Sesame#7");
    click(IDC_TIMECONTROL);
    // Monday 18:00 to Friday 22:30.
    answerDialog(IDC_EDITTIME, L"Edit Time Interval",
                 [](HWND dlg) {
                     SendMessageW(GetDlgItem(dlg, IDC_START_SUN + 1), BM_CLICK, 0, 0);
                     SetDlgItemTextW(dlg, IDC_STARTHOUR, L"18");
                     SendMessageW(GetDlgItem(dlg, IDC_FINISH_SUN + 5), BM_CLICK, 0, 0);
                     SetDlgItemTextW(dlg, IDC_FINISHHOUR, L"22");
                     SetDlgItemTextW(dlg, IDC_FINISHMIN, L"30");
                 },
                 IDC_TIME_OK);
    EXPECT_EQ(windowText(control(IDC_TIMELABEL)), L"Mon 18.00 -- 22.30 Fri");

    click(IDC_SPY_EDBTN);
    ASSERT_TRUE(pumpUntil([&] { return frm->currentPage()->kind() == PageKind::URLs; }));
    for (const wchar_t* site : {L"video", L"games"}) {
        SetWindowTextW(control(IDC_NEWURL), site);
        click(IDC_URLS_ADDBTN);
    }

    selectNode(UserSettingsIndex + 1);
    click(IDC_LOGUSER);
    click(IDC_LOGFILE_BROWSE);
    save();
    ASSERT_FALSE(Modified);
    ASSERT_TRUE(messages.errors.empty());
    frm.reset();

    // The browsing side: the logged-on user's helper reads what was saved.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<TestBrowser> browser = TestBrowser::Create();
    ComPtr<IObjectWithSite> site;
    ASSERT_EQ(TWaylockOP::Create(IID_PPV_ARGS(&site)), S_OK);
    ASSERT_EQ(site->SetSite(static_cast<IWebBrowser2*>(browser.Get())), S_OK);
    struct Case {
        const char* name;
        const wchar_t* url;
        SYSTEMTIME at;
        bool password;
        bool block;
        int prompts;
    } cases[] = {
        {"inside the window, password refused", L"http://video.example/", at(3, 20, 0), false, true, 1},
        {"inside the window, password given", L"http://video.example/", at(3, 20, 0), true, false, 1},
        {"the window's first minute", L"http://games.example/", at(1, 18, 0), false, true, 1},
        {"a minute before the window", L"http://games.example/", at(1, 17, 59), false, false, 0},
        {"the window's last minute", L"http://video.example/", at(5, 22, 30), false, true, 1},
        {"a minute after the window", L"http://video.example/", at(5, 22, 31), false, false, 0},
        {"a site the group does not list", L"http://news.example/", at(3, 20, 0), false, false, 0},
    };
    for (const auto& c : cases) {
        prompt_ = ScriptedPrompt{};
        EXPECT_EQ(blocked(*browser.Get(), c.url, c.at, c.password), c.block) << c.name;
        EXPECT_EQ(prompt_.asked, c.prompts) << c.name;
        if (c.prompts) {
            EXPECT_EQ(prompt_.lastPassword, L"Open Sesame#7") << c.name;
        }
    }
    const std::string text = fileText(log_);
    EXPECT_EQ(text.find("[Web sites activity for the user : "), 0u) << "the page made the log with its header";
    EXPECT_NE(text.find(",http://news.example/,"), std::string::npos) << text;
    browser->fireOnQuit();
    site.Reset();
    browser.Reset();
    CoUninitialize();
}

}  // namespace
}  // namespace gv::test

// The main window in this process for page tests: the logged-on user's settings in throwaway
// registry roots (machine, users and current user redirected for this process), scripted
// messages, node selection, and the answer to a modal dialog while it runs.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "config/engine/SettingsEngine.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "config/ui/Resources.h"
#include "platform/App.h"
#include "platform/MessageDlg.h"
#include "store/UserContext.h"
#include "tests/helper/RegistrySandbox.h"

namespace gv::test {

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initWindowTestSuite(); }

    void TearDown() override {
        frm.reset();
        Reg.closeKey();
        Modified = false;
    }

    // The logged-on user is the one selected: its settings live under the redirected HKEY_CURRENT_USER.
    static void loggedOnUser() {
        CurrentUser = GetCurrentUserName();
        UserInfos = {{CurrentUser, CurrentUser, L""}};
        SelectedUser = CurrentUser;
    }

    void start() {
        frm = startMainWindow(&loggedOnUser);
        ASSERT_NE(frm, nullptr);
    }

    void selectNode(int index) { ASSERT_TRUE(showNodePage(*frm, index)) << index; }

    // Presses Save as the administrator would (the command is enabled by the idle update first).
    void save() {
        Application::instance().runIdle();
        SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_CMD_SAVE, 0), 0);
    }

    HWND control(int id) const { return GetDlgItem(frm->currentPage()->body(), id); }
    void click(int id) { SendMessageW(control(id), BM_CLICK, 0, 0); }
    void type(int id, const std::wstring& text) { SetWindowTextW(control(id), text.c_str()); }
    bool enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }
    bool checkedBox(int id) const { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The mouse moved over control `id` of the page: the status bar's text then.
    std::wstring statusOver(int id) {
        SendMessageW(control(id), WM_SETCURSOR, reinterpret_cast<WPARAM>(control(id)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return frm->StatusBar1().text();
    }
    // The tooltip text of control `id` of the page; empty when no tooltip window of this thread has it.
    std::wstring tooltipOf(int id) const {
        TooltipSearch search{control(id), {}};
        EnumThreadWindows(GetCurrentThreadId(), &matchTooltip, reinterpret_cast<LPARAM>(&search));
        return search.text;
    }
    struct TooltipSearch {
        HWND control;
        std::wstring text;
    };
    static BOOL CALLBACK matchTooltip(HWND w, LPARAM lp) {
        auto& s = *reinterpret_cast<TooltipSearch*>(lp);
        wchar_t cls[64]{};
        GetClassNameW(w, cls, 64);
        if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
        wchar_t buffer[512]{};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = GetParent(s.control);
        ti.uId = reinterpret_cast<UINT_PTR>(s.control);
        ti.lpszText = buffer;
        SendMessageW(w, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&ti));
        s.text = buffer;
        return s.text.empty();
    }

    // Keeps a picture of `hwnd` under the build's artifacts and checks it is not blank.
    void screenshot(HWND hwnd, const wchar_t* name) {
        // Other programs may share the display: this window comes to the top first.
        SetForegroundWindow(hwnd);
        BringWindowToTop(hwnd);
        pumpFor(150);
        int colours = 0;
        EXPECT_TRUE(saveWindowBitmap(hwnd, artifactFolder() + L"\\" + name + L".bmp", &colours)) << name;
        EXPECT_GT(colours, 4) << name;
    }
    // The main window grown until the whole page shows, pictured, and given its size back (the
    // size is kept for the next start).
    void screenshotWholePage(const wchar_t* name) {
        RECT before{};
        GetWindowRect(frm->hwnd(), &before);
        SetWindowPos(frm->hwnd(), nullptr, 0, 0, 900, 640, SWP_NOZORDER);
        screenshot(frm->hwnd(), name);
        SetWindowPos(frm->hwnd(), nullptr, before.left, before.top, before.right - before.left, before.bottom - before.top, SWP_NOZORDER);
    }

    // Declared first: every registry key the window writes lies in the sandbox, which goes last.
    RegistrySandbox sandbox_{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    ScriptedMessages messages;
    ProgramGlobals globals_{messages, L"gv_page_test_" + std::to_wstring(GetCurrentProcessId()) + L".dat"};
    std::unique_ptr<TMainFrm> frm;
};

}  // namespace gv::test

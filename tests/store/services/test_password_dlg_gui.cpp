// The password prompt window, driven under a display: a second thread types, moves the focus,
// presses keys and answers the "wrong password" box while the prompt runs modally.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "store/services/PasswordDlg.h"

using namespace gv;

namespace {

bool waitFor(const std::function<bool()>& pred, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (pred()) return true;
        Sleep(20);
    }
    return pred();
}

// The first visible top-level window of `thread` with the given caption.
struct CaptionSearch {
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK matchCaption(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<CaptionSearch*>(lp);
    wchar_t text[64] = {};
    InternalGetWindowText(h, text, 64);
    if (IsWindowVisible(h) && wcscmp(text, s->caption) == 0) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND findWindowOf(DWORD thread, const wchar_t* caption) {
    CaptionSearch s{caption, nullptr};
    EnumThreadWindows(thread, &matchCaption, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND waitForWindow(DWORD thread, const wchar_t* caption) {
    HWND h = nullptr;
    waitFor([&] { return (h = findWindowOf(thread, caption)) != nullptr; });
    return h;
}

std::wstring textOf(HWND h) {
    wchar_t buf[256] = {};
    DWORD_PTR r = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 5000, &r);
    return buf;
}

HWND focusOf(DWORD thread) {
    GUITHREADINFO gti{sizeof gti};
    return GetGUIThreadInfo(thread, &gti) ? gti.hwndFocus : nullptr;
}

// True when some child of `box` shows `text`.
struct TextSearch {
    const wchar_t* text;
    bool found;
};

BOOL CALLBACK matchText(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<TextSearch*>(lp);
    wchar_t buf[128] = {};
    InternalGetWindowText(h, buf, 128);
    if (wcscmp(buf, s->text) == 0) s->found = true;
    return !s->found;
}

bool showsText(HWND box, const wchar_t* text) {
    TextSearch s{text, false};
    EnumChildWindows(box, &matchText, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Types `entry`, puts the focus on Cancel and presses Enter there.
void enterWithCancelFocused(DWORD thread, HWND prompt, const wchar_t* entry) {
    HWND edit = GetDlgItem(prompt, TSecurFrm::kEdit1);
    HWND cancel = GetDlgItem(prompt, TSecurFrm::kButton1);
    DWORD_PTR r = 0;
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(entry), SMTO_ABORTIFHUNG, 5000, &r);
    PostMessageW(prompt, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(cancel), TRUE);
    EXPECT_TRUE(waitFor([&] { return focusOf(thread) == cancel; })) << "Cancel did not get the focus";
    PostMessageW(cancel, WM_KEYDOWN, VK_RETURN, 0x001C0001);
}

// Types `entry` and presses Enter in the entry field (focus-independent, for threads in the background).
void enterInField(HWND prompt, const wchar_t* entry) {
    HWND edit = GetDlgItem(prompt, TSecurFrm::kEdit1);
    DWORD_PTR r = 0;
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(entry), SMTO_ABORTIFHUNG, 5000, &r);
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
}

// Waits for the "wrong password" box of `thread`, checks it and presses its OK; then waits until the
// prompt has emptied its field, so that the next entry is not typed before the field is cleared.
void answerWrongPassword(DWORD thread, HWND prompt) {
    HWND box = waitForWindow(thread, L"Error");
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_TRUE(showsText(box, TSecurFrm::kWrongPasswordText));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(waitFor([&] { return !IsWindow(box); }));
    EXPECT_TRUE(waitFor([&] { return textOf(GetDlgItem(prompt, TSecurFrm::kEdit1)).empty(); }));
}

// A failed step must not leave the prompt waiting for input until the test times out: a message box
// it still shows is answered, then the prompt is closed.
void expectClosed(HWND prompt) {
    if (!waitFor([&] { return !IsWindow(prompt); }, 5000)) {
        ADD_FAILURE() << "the prompt is still open";
        const DWORD thread = GetWindowThreadProcessId(prompt, nullptr);
        for (int tries = 0; tries < 3; ++tries) {
            HWND box = findWindowOf(thread, L"Error");
            if (!box) break;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            waitFor([&] { return !IsWindow(box); }, 2000);
        }
        PostMessageW(prompt, WM_CLOSE, 0, 0);
    }
}

HWND makeTopLevel(bool enabled) {
    HWND h = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!enabled) EnableWindow(h, FALSE);
    return h;
}

}  // namespace

TEST(PasswordDlgGui, WrongThenRightEntryWithEnterOnCancel) {
    const DWORD me = GetCurrentThreadId();
    HWND enabled = makeTopLevel(true);
    HWND disabled = makeTopLevel(false);
    // A work area that is not the screen (a taskbar on the left and top) must not move the prompt.
    RECT savedWork{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &savedWork, 0);
    RECT work{200, 150, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const bool workSet = SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, 0) != FALSE;
    TPasswordDlg dlg;
    dlg.setPassword(L"Secret");
    int fired = 0;
    dlg.OnTruePassword = [&](TPasswordDlg& sender) {
        EXPECT_EQ(&sender, &dlg);
        ++fired;
    };
    HWND promptSeen = nullptr;
    std::thread driver([&] {
        HWND prompt = waitForWindow(me, L"Password");
        ASSERT_NE(prompt, nullptr);
        promptSeen = prompt;
        RECT rc{};
        GetClientRect(prompt, &rc);
        EXPECT_EQ(rc.right, 176);
        EXPECT_EQ(rc.bottom, 97);
        RECT wr{};
        GetWindowRect(prompt, &wr);
        EXPECT_NEAR(wr.left + wr.right, GetSystemMetrics(SM_CXSCREEN), 1) << "centred on the screen";
        EXPECT_NEAR(wr.top + wr.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
        EXPECT_TRUE(GetWindowLongPtrW(prompt, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_FALSE(GetWindowLongPtrW(prompt, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) << "a tool window's border";
        EXPECT_FALSE(GetWindowLongPtrW(prompt, GWL_STYLE) & (WS_SYSMENU | WS_THICKFRAME));
        EXPECT_EQ(textOf(GetDlgItem(prompt, TSecurFrm::kLabel1)), L"Enter password :");
        EXPECT_EQ(textOf(GetDlgItem(prompt, TSecurFrm::kButton1)), L"Cancel");
        EXPECT_EQ(textOf(GetDlgItem(prompt, TSecurFrm::kSpeedButton1)), L"OK");
        EXPECT_EQ(SendMessageW(GetDlgItem(prompt, TSecurFrm::kEdit1), EM_GETPASSWORDCHAR, 0, 0), L'*');
        EXPECT_TRUE(waitFor([&] { return focusOf(me) == GetDlgItem(prompt, TSecurFrm::kEdit1); }));
        EXPECT_FALSE(IsWindowEnabled(enabled)) << "other windows of the thread are disabled meanwhile";

        enterWithCancelFocused(me, prompt, L"wrong");
        answerWrongPassword(me, prompt);
        EXPECT_TRUE(IsWindow(prompt)) << "one wrong entry of three does not end the prompt";

        enterWithCancelFocused(me, prompt, L"sECRET");
        expectClosed(prompt);
    });
    const bool ok = dlg.Execute();
    driver.join();
    if (workSet) SystemParametersInfoW(SPI_SETWORKAREA, 0, &savedWork, 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(IsWindowEnabled(enabled));
    EXPECT_FALSE(IsWindowEnabled(disabled)) << "a window disabled before stays disabled";
    ASSERT_NE(dlg.SecurFrm(), nullptr);
    EXPECT_EQ(dlg.SecurFrm()->ModalResult(), IDOK);
    EXPECT_EQ(dlg.SecurFrm()->handle(), nullptr);
    EXPECT_FALSE(IsWindow(promptSeen)) << "the prompt's window is freed";
    DestroyWindow(enabled);
    DestroyWindow(disabled);
}

TEST(PasswordDlgGui, LastWrongEntryAndEscEndWithCancel) {
    const DWORD me = GetCurrentThreadId();
    TPasswordDlg dlg;
    dlg.setPassword(L"pw");
    dlg.setAttemptCount(1);
    int fired = 0;
    dlg.OnTruePassword = [&](TPasswordDlg&) { ++fired; };
    std::thread driver([&] {
        HWND prompt = waitForWindow(me, L"Password");
        ASSERT_NE(prompt, nullptr);
        enterWithCancelFocused(me, prompt, L"nope");
        answerWrongPassword(me, prompt);
        expectClosed(prompt);
    });
    EXPECT_FALSE(dlg.Execute());
    driver.join();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(dlg.SecurFrm()->ModalResult(), IDCANCEL);

    // The right text, then Esc: cancelled, yet the event fires because the field holds the password.
    std::thread esc([&] {
        HWND prompt = waitForWindow(me, L"Password");
        ASSERT_NE(prompt, nullptr);
        HWND edit = GetDlgItem(prompt, TSecurFrm::kEdit1);
        DWORD_PTR r = 0;
        SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"PW"), SMTO_ABORTIFHUNG, 5000, &r);
        PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        expectClosed(prompt);
    });
    EXPECT_FALSE(dlg.Execute());
    esc.join();
    EXPECT_EQ(fired, 1);

    // The mouse: Cancel ends the prompt, a click on OK checks the entry like Enter does.
    struct Click {
        int control;
        const wchar_t* entry;
        bool result;
    } clicks[] = {{TSecurFrm::kButton1, L"x", false}, {TSecurFrm::kSpeedButton1, L"pW", true}};
    for (const Click& c : clicks) {
        std::thread mouse([&] {
            HWND prompt = waitForWindow(me, L"Password");
            ASSERT_NE(prompt, nullptr);
            DWORD_PTR r = 0;
            SendMessageTimeoutW(GetDlgItem(prompt, TSecurFrm::kEdit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.entry),
                                SMTO_ABORTIFHUNG, 5000, &r);
            HWND target = GetDlgItem(prompt, c.control);
            PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            expectClosed(prompt);
        });
        EXPECT_EQ(dlg.Execute(), c.result) << c.control;
        mouse.join();
    }
    EXPECT_EQ(fired, 2);
}

// The helper shows the prompt inside the browser, where any program on the desktop can post it
// the message that starts a dialog, with an address of its choosing: the prompt ignores it.
TEST(PasswordDlgGui, AStartMessagePostedFromOutsideIsIgnored) {
    const DWORD me = GetCurrentThreadId();
    TPasswordDlg dlg;
    dlg.setPassword(L"pw");
    std::thread driver([&] {
        HWND prompt = waitForWindow(me, L"Password");
        ASSERT_NE(prompt, nullptr);
        for (const LPARAM junk : {static_cast<LPARAM>(0x41414141), LPARAM{0}}) PostMessageW(prompt, WM_INITDIALOG, 0, junk);
        enterInField(prompt, L"pw");
        expectClosed(prompt);
    });
    EXPECT_TRUE(dlg.Execute());
    driver.join();
}

TEST(PasswordDlgGui, TwoPromptsOnTwoThreadsKeepTheirOwnPasswords) {
    struct Prompt {
        const wchar_t* password;
        std::atomic<DWORD> thread{0};
        std::atomic<int> result{-1};
        std::thread runner;
    } a{L"alpha"}, b{L"beta"};
    for (Prompt* p : {&a, &b}) {
        p->runner = std::thread([p] {
            p->thread = GetCurrentThreadId();
            TPasswordDlg dlg;
            dlg.setPassword(p->password);
            dlg.setAttemptCount(0);
            p->result = dlg.Execute() ? 1 : 0;
        });
    }
    ASSERT_TRUE(waitFor([&] { return a.thread && b.thread; }));
    HWND pa = waitForWindow(a.thread, L"Password");
    HWND pb = waitForWindow(b.thread, L"Password");
    ASSERT_TRUE(pa && pb);
    // Wine 8's text layout cache is not safe for two threads that lay out edit text at the same
    // moment, which a prompt's repaint under the other thread's box would do. So the prompts are
    // moved apart, clear of the boxes in the middle, and driven one step at a time.
    const int right = GetSystemMetrics(SM_CXSCREEN) - 200;
    SetWindowPos(pa, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    SetWindowPos(pb, nullptr, right, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    EXPECT_TRUE(waitFor([&] {
        RECT ra{}, rb{};
        return GetWindowRect(pa, &ra) && GetWindowRect(pb, &rb) && ra.left == 0 && rb.left == right;
    }));
    // Both prompts are open: each refuses the other's password...
    enterInField(pa, L"beta");
    answerWrongPassword(a.thread, pa);
    enterInField(pb, L"alpha");
    answerWrongPassword(b.thread, pb);
    // ... and takes its own.
    enterInField(pb, L"BETA");
    expectClosed(pb);
    enterInField(pa, L"Alpha");
    expectClosed(pa);
    a.runner.join();
    b.runner.join();
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(b.result, 1);
}

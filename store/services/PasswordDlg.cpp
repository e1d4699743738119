// The password prompt: rules (PasswordCheck), window (TSecurFrm) and component (TPasswordDlg).
#include "store/services/PasswordDlg.h"

#include <utility>

#include "base/DialogOwner.h"
#include "store/services/AdminPassword.h"

namespace gv {
namespace {

// A tool window's thin border: a caption without system menu or border icons, no dialog frame.
constexpr DWORD kFormStyle = DS_SETFONT | WS_POPUP | WS_CAPTION;
constexpr DWORD kFormExStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
constexpr int kClientWidth = 176;
constexpr int kClientHeight = 97;

// The module that holds this code: gatevane.exe or gatevane.dll, whichever linked it.
HINSTANCE thisModule() noexcept {
    static const int anchor = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&anchor), &module);
    return module;
}

// An empty DLGTEMPLATEEX: caption, styles and font only. The controls are created at their pixel
// positions in WM_INITDIALOG, so the layout does not depend on dialog units.
std::vector<WORD> buildTemplate() {
    std::vector<WORD> t;
    auto word = [&](WORD w) { t.push_back(w); };
    auto dword = [&](DWORD d) {
        word(LOWORD(d));
        word(HIWORD(d));
    };
    auto text = [&](const wchar_t* s) {
        for (; *s; ++s) word(static_cast<WORD>(*s));
        word(0);
    };
    word(1);       // dlgVer
    word(0xFFFF);  // signature: extended template
    dword(0);      // helpID
    dword(kFormExStyle);
    dword(kFormStyle);
    word(0);  // no items
    word(0);
    word(0);
    word(120);  // size in dialog units; replaced by the exact client size at creation
    word(70);
    word(0);  // no menu
    word(0);  // standard dialog class
    text(L"Password");
    word(8);       // point size
    word(FW_NORMAL);
    word(0x0100);  // italic = FALSE, charset = DEFAULT_CHARSET
    text(L"MS Shell Dlg");
    return t;
}

struct DisabledWindows {
    HWND except;
    std::vector<HWND> windows;
};

BOOL CALLBACK disableOne(HWND hwnd, LPARAM lp) noexcept {
    auto* d = reinterpret_cast<DisabledWindows*>(lp);
    if (hwnd != d->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        try {
            d->windows.push_back(hwnd);
        } catch (...) {
            return FALSE;
        }
        EnableWindow(hwnd, FALSE);
    }
    return TRUE;
}

}  // namespace

PasswordVerifier plainPasswordVerifier(std::wstring expected) {
    return [expected = std::move(expected)](std::wstring_view entry) { return equalsAsciiNoCase(entry, expected); };
}

PasswordVerifier adminHashVerifier(std::wstring storedHash) {
    return [stored = std::move(storedHash)](std::wstring_view entry) { return verifyAdminPassword(stored, entry); };
}

PasswordCheck::PasswordCheck(PasswordVerifier verifier, int attemptLimit)
    : verifier_(std::move(verifier)), attemptLimit_(attemptLimit) {}

bool PasswordCheck::matches(std::wstring_view entry) const { return verifier_ && verifier_(entry); }

PasswordCheck::Outcome PasswordCheck::submit(std::wstring_view entry) {
    if (matches(entry)) return Outcome::Accepted;
    ++wrongAttempts_;
    return wrongAttempts_ == attemptLimit_ ? Outcome::WrongAndEnd : Outcome::Wrong;
}

TSecurFrm::TSecurFrm(PasswordCheck& check) : check_(check) {}

TSecurFrm::~TSecurFrm() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (labelFont_) DeleteObject(labelFont_);
}

std::wstring TSecurFrm::EditText() const {
    if (!hwnd_) return finalText_;
    HWND edit = GetDlgItem(hwnd_, kEdit1);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TSecurFrm::FormActivate() {
    check_.restart();
    SetFocus(GetDlgItem(hwnd_, kEdit1));
}

void TSecurFrm::SpeedButton1Click() {
    const auto outcome = check_.submit(EditText());
    if (outcome == PasswordCheck::Outcome::Accepted) {
        modalResult_ = IDOK;
        return;
    }
    MessageBoxW(nullptr, kWrongPasswordText, L"Error", MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
    if (outcome == PasswordCheck::Outcome::WrongAndEnd) modalResult_ = IDCANCEL;
    if (hwnd_) {
        SetDlgItemTextW(hwnd_, kEdit1, L"");
        SetFocus(GetDlgItem(hwnd_, kEdit1));
    }
}

bool TSecurFrm::FormKeyDown(WPARAM key) {
    if (key == VK_ESCAPE) {
        modalResult_ = IDCANCEL;
        return true;
    }
    if (key == VK_RETURN) {
        SpeedButton1Click();
        return true;
    }
    return false;
}

void TSecurFrm::createControls() {
    const HINSTANCE inst = thisModule();
    const HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    auto make = [&](DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
                    int id) {
        HWND c = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
        if (c) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
        return c;
    };
    // Creation order is the tab order: Cancel comes first.
    make(0, L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, 52, 64, 51, 25, kButton1);
    // A static with SS_NOTIFY clicks like a button but never takes the focus.
    make(0, L"STATIC", L"OK", SS_NOTIFY | SS_OWNERDRAW, 108, 64, 53, 25, kSpeedButton1);
    HWND label = make(0, L"STATIC", L"Enter password :", SS_LEFT, 16, 8, 150, 18, kLabel1);
    HWND edit = make(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 16, 32, 145, 21, kEdit1);
    if (edit) SendMessageW(edit, EM_SETPASSWORDCHAR, L'*', 0);
    labelFont_ = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    if (label && labelFont_) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_), FALSE);

    // Exact client size, centred on the screen.
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK TSecurFrm::dialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    // The helper shows the prompt in the browser, where any program on the desktop can post it.
    TSecurFrm* self = dialogOwner<TSecurFrm>(hwnd, msg, lp);
    if (!self) return FALSE;
    if (msg == WM_INITDIALOG) self->hwnd_ = hwnd;
    try {
        return self->handleMessage(msg, wp, lp);
    } catch (...) {
        // Ends the prompt; ShowModal rethrows once the windows are enabled again.
        self->error_ = std::current_exception();
        if (self->modalResult_ == 0) self->modalResult_ = IDCANCEL;
        return FALSE;
    }
}

INT_PTR TSecurFrm::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        createControls();
        return FALSE;  // the focus is set when the prompt is shown
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        const int code = HIWORD(wp);
        if ((id == kButton1 && code == BN_CLICKED) || id == IDCANCEL) {
            Button1Click();
        } else if (id == kSpeedButton1 && (code == STN_CLICKED || code == STN_DBLCLK)) {
            SpeedButton1Click();
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (static_cast<int>(wp) != kSpeedButton1) return FALSE;
        RECT rc = di->rcItem;
        DrawFrameControl(di->hDC, &rc, DFC_BUTTON, DFCS_BUTTONPUSH);
        const int saved = SaveDC(di->hDC);
        SelectObject(di->hDC, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
        SetBkMode(di->hDC, TRANSPARENT);
        SetTextColor(di->hDC, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(di->hDC, L"OK", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        RestoreDC(di->hDC, saved);
        return TRUE;
    }
    case WM_CLOSE:
        if (FormCloseQuery() && modalResult_ == 0) modalResult_ = IDCANCEL;
        return TRUE;
    case WM_DESTROY:
        if (modalResult_ == 0) modalResult_ = IDCANCEL;
        return FALSE;
    default:
        return FALSE;
    }
}

int TSecurFrm::ShowModal() {
    modalResult_ = 0;
    error_ = nullptr;
    const auto tmpl = buildTemplate();
    if (!CreateDialogIndirectParamW(thisModule(), reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), nullptr, dialogProc,
                                    reinterpret_cast<LPARAM>(this)) ||
        !hwnd_) {
        // No window, no entry: the prompt counts as cancelled.
        modalResult_ = IDCANCEL;
        return modalResult_;
    }

    const HWND previousActive = GetActiveWindow();
    DisabledWindows disabled{hwnd_, {}};
    bool quit = false;
    WPARAM quitCode = 0;
    {
        // Undoes the modal state on every way out, errors included.
        struct Restore {
            TSecurFrm& frm;
            DisabledWindows& disabled;
            HWND previousActive;
            ~Restore() {
                for (HWND w : disabled.windows)
                    if (IsWindow(w)) EnableWindow(w, TRUE);
                if (frm.hwnd_) {
                    frm.finalText_ = frm.EditText();
                    HWND h = std::exchange(frm.hwnd_, nullptr);
                    SetWindowLongPtrW(h, DWLP_USER, 0);
                    DestroyWindow(h);
                }
                if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
            }
        } restore{*this, disabled, previousActive};

        EnumThreadWindows(GetCurrentThreadId(), disableOne, reinterpret_cast<LPARAM>(&disabled));
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        FormActivate();

        while (modalResult_ == 0 && !error_) {
            MSG msg;
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                quit = true;
                quitCode = msg.wParam;
                modalResult_ = IDCANCEL;
                break;
            }
            if (got == -1) {
                modalResult_ = IDCANCEL;
                break;
            }
            // Key preview: Enter and Esc belong to the form whichever control has the focus.
            if ((msg.message == WM_KEYDOWN) && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd)) &&
                FormKeyDown(msg.wParam))
                continue;
            if (!IsDialogMessageW(hwnd_, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (!hwnd_ || !IsWindow(hwnd_)) {
                if (modalResult_ == 0) modalResult_ = IDCANCEL;
            }
        }
    }
    // The caller's message loop must still see the quit request.
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return modalResult_;
}

TPasswordDlg::~TPasswordDlg() = default;

void TPasswordDlg::setPassword(std::wstring value) {
    if (value != password_) password_ = std::move(value);
    verifier_ = nullptr;
}

void TPasswordDlg::setVerifier(PasswordVerifier verifier) { verifier_ = std::move(verifier); }

bool TPasswordDlg::Execute() {
    securFrm_.reset();
    check_ = std::make_unique<PasswordCheck>(verifier_ ? verifier_ : plainPasswordVerifier(password_), attemptCount_);
    securFrm_ = std::make_unique<TSecurFrm>(*check_);
    const bool result = securFrm_->ShowModal() == IDOK;
    // The entry field may hold the right password even when the prompt was cancelled.
    if (result || check_->matches(securFrm_->EditText())) DoTruePassword();
    return result;
}

void TPasswordDlg::DoTruePassword() {
    if (OnTruePassword) OnTruePassword(*this);
}

}  // namespace gv

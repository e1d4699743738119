// Window and dialog procedures that forward to C++ objects and keep exceptions inside.
#include "platform/Window.h"

#include <algorithm>
#include <set>

#include "base/DialogOwner.h"
#include "base/Unique.h"
#include "platform/Guard.h"

namespace gv {

// Connects Win32 windows and dialogs to C++ objects. Window keeps its object in GWLP_USERDATA from
// WM_NCCREATE until WM_NCDESTROY and sends each message to handleMessage; Dialog gets its object
// through dialogOwner and splits messages into onInit, onCommand and onMessage. Both procedures
// catch every exception, report it and answer with a default, and both clear the object's handle
// at WM_NCDESTROY so destroy does not act on a window that is gone. The other functions are
// helpers for text, fonts, list boxes and placement.
Window::~Window() { destroy(); }

void Window::destroy() noexcept {
    if (hwnd_) {
        HWND h = hwnd_;
        DestroyWindow(h);
        // WM_NCDESTROY clears hwnd_; make sure a failed destroy does not leave a dangling link.
        if (hwnd_) {
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
        }
    }
}

void Window::registerClass(const wchar_t* name, HBRUSH background, UINT style, HICON icon) {
    // The name is recorded before RegisterClassExW runs, so a registration that fails is not
    // attempted again for that name.
    static std::set<std::wstring> done;
    if (!done.insert(name).second) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = &Window::windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    RegisterClassExW(&wc);
}

bool Window::createWindow(DWORD exStyle, const wchar_t* cls, const wchar_t* title, DWORD style, int x, int y, int w, int h,
                          HWND parent, HMENU menuOrId) {
    // `this` travels as lpCreateParams and is picked up at WM_NCCREATE; messages sent before that
    // find no object and go to DefWindowProcW.
    HWND created = CreateWindowExW(exStyle, cls, title, style, x, y, w, h, parent, menuOrId, GetModuleHandleW(nullptr), this);
    return created != nullptr;
}

LRESULT Window::handleMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    Window* self;
    if (msg == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        // Set before handleMessage so the handler of WM_NCCREATE can already use hwnd_.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    try {
        result = self->handleMessage(msg, wp, lp);
    } catch (...) {
        reportCurrentException();
        // FALSE from WM_NCCREATE makes CreateWindowExW fail, so an exception there aborts the
        // creation.
        result = (msg == WM_NCCREATE) ? FALSE : DefWindowProcW(hwnd, msg, wp, lp);
    }
    // Runs after the handler even when it threw; onDestroyed comes last, with hwnd_ already null.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        guardedVoid([&] { self->onDestroyed(); });
    }
    return result;
}

Dialog::~Dialog() { destroy(); }

void Dialog::destroy() noexcept {
    // A modal dialog ends through EndDialog, so only a modeless one is destroyed here; the handle
    // is forgotten either way.
    if (hwnd_ && !modal_) {
        DestroyWindow(hwnd_);
    }
    hwnd_ = nullptr;
}

INT_PTR Dialog::runModal(HINSTANCE module, int templateId, HWND owner) {
    // Set before the dialog exists because onCommand reads it to decide whether IDOK and IDCANCEL
    // end the dialog.
    modal_ = true;
    return DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), owner, &Dialog::dialogProc, reinterpret_cast<LPARAM>(this));
}

bool Dialog::createChild(HINSTANCE module, int templateId, HWND parent) {
    modal_ = false;
    return CreateDialogParamW(module, MAKEINTRESOURCEW(templateId), parent, &Dialog::dialogProc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

bool Dialog::onCommand(int id, int code, HWND ctrl) {
    if (modal_ && (id == IDOK || id == IDCANCEL)) {
        EndDialog(hwnd_, id);
        return true;
    }
    return false;
}

INT_PTR CALLBACK Dialog::dialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    Dialog* self = dialogOwner<Dialog>(hwnd, msg, lp);
    if (!self) return FALSE;
    // Set before onInit so the handler can reach its controls through item().
    if (msg == WM_INITDIALOG) self->hwnd_ = hwnd;
    INT_PTR result = FALSE;
    try {
        switch (msg) {
        case WM_INITDIALOG: result = self->onInit(); break;
        case WM_COMMAND:
            result = self->onCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)) ? TRUE : FALSE;
            break;
        default:
            // An unhandled message answers FALSE even if the handler changed `result`.
            if (!self->onMessage(msg, wp, lp, result)) result = FALSE;
            break;
        }
    } catch (...) {
        reportCurrentException();
        result = FALSE;
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

std::wstring windowText(HWND hwnd) {
    const int len = GetWindowTextLengthW(hwnd);
    if (len <= 0) return {};
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), len + 1);
    // The copied text can be shorter than the length asked for first, so the string is cut to what
    // arrived.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

HFONT defaultGuiFont() {
    // Lives as long as the process; the stock font is the fallback and is never owned.
    static const UniqueGdi font = [] {
        NONCLIENTMETRICSW ncm{};
        ncm.cbSize = sizeof ncm;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
            return UniqueGdi(CreateFontIndirectW(&ncm.lfMessageFont));
        return UniqueGdi();
    }();
    return font ? static_cast<HFONT>(font.get()) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::wstring listBoxText(HWND list, int index) {
    const auto len = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    const auto got = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return text;
}

int textWidth(HWND window, const std::wstring& text) { return TextMeasure(window).width(text); }

TextMeasure::TextMeasure(HWND window) noexcept : window_(window), dc_(GetDC(window)) {
    // The previous font is kept so the destructor can restore it before releasing the context.
    if (dc_) oldFont_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
}

TextMeasure::~TextMeasure() {
    if (!dc_) return;
    SelectObject(dc_, oldFont_);
    ReleaseDC(window_, dc_);
}

int TextMeasure::width(std::wstring_view text) const noexcept {
    SIZE size{};
    if (!dc_ || !GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

int fillListBox(HWND list, const std::vector<std::wstring>& rows, int margin) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    std::size_t chars = 0;
    for (const auto& r : rows) chars += r.size() + 1;
    // Room for all rows at once: 3 rows of 4 characters ask for 3 items and (4 + 1) * 3 * 2 = 30
    // bytes.
    SendMessageW(list, LB_INITSTORAGE, rows.size(), static_cast<LPARAM>(chars * sizeof(wchar_t)));
    const TextMeasure measure(list);
    int widest = 0;
    for (const auto& r : rows) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.c_str()));
        widest = std::max(widest, measure.width(r));
    }
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + margin), 0);
    return widest + margin;
}

void centreOnOwner(HWND hwnd) {
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (!owner) return;
    RECT o{}, d{};
    GetWindowRect(owner, &o);
    GetWindowRect(hwnd, &d);
    const int w = d.right - d.left, h = d.bottom - d.top;
    // An owner 800 wide at x = 100 and a window 200 wide give x = 100 + (800 - 200) / 2 = 400.
    SetWindowPos(hwnd, nullptr, o.left + ((o.right - o.left) - w) / 2, o.top + ((o.bottom - o.top) - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace gv

// Link labels: a subclassed STATIC that paints its own text and reacts to the left button.
#include "platform/WebLabel.h"

#include <commctrl.h>
#include <shellapi.h>

#include "platform/Guard.h"
#include "platform/Window.h"

namespace gv {

namespace {
// Turns a STATIC control into a link by installing subclassProc with this object as its reference
// data: the subclass takes over hit testing, cursor, painting and the left button, and passes the
// rest to the control. A left-button press on the label followed by a release delivered to it runs
// onClick, or hands url to OpenLink, which defers to linkOpener when set. create and setFont size
// the window to its text, and WM_NCDESTROY unhooks the subclass and clears hwnd_ so the destructor
// leaves a dead window alone.
constexpr UINT_PTR kSubclassId = 0x57424C;  // "WBL"
}

std::function<void(const std::wstring&)> linkOpener;

void OpenLink(const std::wstring& target) {
    // An empty target does nothing, so a label with neither url nor onClick ignores clicks.
    if (target.empty()) return;
    if (linkOpener) {
        linkOpener(target);
        return;
    }
    ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

WebLabel::~WebLabel() {
    if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, &WebLabel::subclassProc, kSubclassId);
}

bool WebLabel::attach(HWND label) {
    if (!label || !IsWindow(label)) return false;
    hwnd_ = label;
    // Same procedure and id each time, so attaching the same window again replaces the reference
    // data instead of stacking a second subclass.
    SetWindowSubclass(hwnd_, &WebLabel::subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    InvalidateRect(hwnd_, nullptr, TRUE);
    return true;
}

bool WebLabel::create(HWND parent, int id, const std::wstring& text, int x, int y) {
    // The 10 by 10 size lasts only until fitText measures the text in the label's font.
    HWND h = CreateWindowExW(WS_EX_TRANSPARENT, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_NOPREFIX, x, y,
                             10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!attach(h)) return false;
    fitText();
    return true;
}

void WebLabel::setFont(const wchar_t* face, int pointSize, bool bold) {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    LOGFONTW lf{};
    // A negative height asks for the character height in pixels: 9 points at 96 dpi gives
    // -MulDiv(9, 96, 72) = -12.
    lf.lfHeight = -MulDiv(pointSize, dpi, 72);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    font_.reset(CreateFontIndirectW(&lf));
    if (hwnd_) {
        fitText();
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

void WebLabel::setColor(COLORREF color) {
    color_ = color;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void WebLabel::click() {
    if (onClick) onClick();
    else OpenLink(url);
}

void WebLabel::fitText() {
    if (!hwnd_) return;
    const std::wstring text = windowText(hwnd_);
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_ ? font_.get() : defaultGuiFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    // Two pixels beyond the measured text; the position stays where it was.
    SetWindowPos(hwnd_, nullptr, 0, 0, size.cx + 2, size.cy + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WebLabel::paint(HDC dc) {
    RECT r{};
    GetClientRect(hwnd_, &r);
    // The parent's answer to WM_CTLCOLORSTATIC gives the background the label stands on.
    HWND parent = GetParent(hwnd_);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(hwnd_)));
    // A parent that gives no brush leaves the label on the button-face colour.
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    const std::wstring text = windowText(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_ ? font_.get() : defaultGuiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX);
    SelectObject(dc, old);
}

LRESULT CALLBACK WebLabel::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) noexcept {
    auto* self = reinterpret_cast<WebLabel*>(data);
    try {
        switch (msg) {
        // The whole window counts as client area so the label receives the cursor and mouse
        // messages.
        case WM_NCHITTEST: return HTCLIENT;
        case WM_SETCURSOR:
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        // Erasing is skipped because paint fills the whole client area itself.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            self->paint(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            self->pressed_ = true;
            return 0;
        case WM_LBUTTONUP:
            if (self->pressed_) {
                self->pressed_ = false;
                self->click();
            }
            return 0;
        case WM_NCDESTROY:
            // Unhooks before the window is gone and clears hwnd_ so neither the destructor nor
            // fitText touches it; break passes the message on.
            RemoveWindowSubclass(hwnd, &WebLabel::subclassProc, kSubclassId);
            self->hwnd_ = nullptr;
            break;
        }
    } catch (...) {
        // An exception from onClick or painting is reported and the message is treated as handled.
        reportCurrentException();
        return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace gv

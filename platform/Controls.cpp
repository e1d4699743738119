// Panel, splitter and status bar.
#include "platform/Controls.h"

#include <commctrl.h>
#include <windowsx.h>

namespace gv {

namespace {
constexpr wchar_t kPanelClass[] = L"GvPanel";
constexpr wchar_t kSplitterClass[] = L"GvSplitter";
}  // namespace

// Stores the background before creating the window, so that every message the window gets,
// including any sent while it is being created, already paints with that skin part.
bool Panel::create(HWND parent, int id, SkinPart background) {
    background_ = background;
    registerClass(kPanelClass, nullptr);
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation step into the panel's own children. The
    // control id travels in the HMENU slot, as Windows expects for child windows.
    return createWindow(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

// Sizes the child to the client area at once. WM_SIZE keeps it that size afterwards.
void Panel::setFillChild(HWND child) {
    fill_ = child;
    if (fill_) {
        RECT r{};
        GetClientRect(hwnd(), &r);
        SetWindowPos(fill_, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT Panel::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd(), &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, skins().brush(background_));
        return 1;
    }
    case WM_SIZE:
        // The fill child may have been destroyed without being cleared, so the handle is checked
        // before it is moved.
        if (fill_ && IsWindow(fill_)) SetWindowPos(fill_, nullptr, 0, 0, LOWORD(lp), HIWORD(lp), SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
        // Control notifications go to the panel's parent with the parent's result, so controls
        // placed on a panel report as if they sat on the parent itself.
        return SendMessageW(GetParent(hwnd()), msg, wp, lp);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        return reinterpret_cast<LRESULT>(skins().controlColor(reinterpret_cast<HDC>(wp), background_));
    }
    return Window::handleMessage(msg, wp, lp);
}

bool Splitter::create(HWND parent, Orientation orientation) {
    orientation_ = orientation;
    registerClass(kSplitterClass, nullptr);
    return createWindow(0, kSplitterClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 4, 4, parent, nullptr);
}

LRESULT Splitter::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd(), &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, skins().brush(SkinPart::Face));
        return 1;
    }
    case WM_SETCURSOR:
        // A vertical bar moves in x, so it shows the east-west cursor; a horizontal bar shows the
        // north-south one.
        SetCursor(LoadCursorW(nullptr, orientation_ == Orientation::Vertical ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    case WM_LBUTTONDOWN:
        dragging_ = true;
        // The point is kept in screen coordinates because onDrag may move the splitter itself.
        // Client coordinates would then shift under a still mouse. Example: last_.x is 500 and the
        // mouse reaches 503, so onDrag gets 3 and last_.x becomes 503.
        last_ = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(hwnd(), &last_);
        // Capture keeps WM_MOUSEMOVE arriving while the mouse leaves the thin bar during a drag.
        SetCapture(hwnd());
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_) {
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ClientToScreen(hwnd(), &p);
            // Only the axis of the orientation counts; movement along the bar is ignored, and a
            // zero delta calls nothing.
            const int delta = orientation_ == Orientation::Vertical ? p.x - last_.x : p.y - last_.y;
            last_ = p;
            if (delta && onDrag) onDrag(delta);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (dragging_) {
            dragging_ = false;
            // On WM_CAPTURECHANGED the capture is already gone, so only a button release gives it
            // back.
            if (msg == WM_LBUTTONUP) ReleaseCapture();
        }
        return 0;
    }
    return Window::handleMessage(msg, wp, lp);
}

bool StatusBar::create(HWND parent, int id) {
    hwnd_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    // Simple mode gives one part across the whole bar, which setText addresses with SB_SIMPLEID.
    SendMessageW(hwnd_, SB_SIMPLE, TRUE, 0);
    return true;
}

void StatusBar::setText(const std::wstring& text) {
    // The same text again sends nothing, so repeated hints do not repaint the bar.
    if (text == text_) return;
    text_ = text;
    SendMessageW(hwnd_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text_.c_str()));
}

std::wstring StatusBar::text() const { return text_; }

// The height is taken from the window rectangle, so it includes the bar's border.
int StatusBar::height() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    return r.bottom - r.top;
}

// A status bar handles WM_SIZE by placing itself again along the bottom of its parent at the
// parent's width.
void StatusBar::autoSize() { SendMessageW(hwnd_, WM_SIZE, 0, 0); }

}  // namespace gv

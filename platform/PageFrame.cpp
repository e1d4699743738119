// Page frame: title bar, description, splitter and the scrolled child dialog of the page.
#include "platform/PageFrame.h"

#include <algorithm>

#include "platform/Skins.h"

namespace gv {

namespace {
constexpr wchar_t kFrameClass[] = L"GvPageFrame";
constexpr wchar_t kScrollClass[] = L"GvScrollBox";
// Child id of the description memo inside the frame.
constexpr int kMemoId = 100;
}  // namespace

// The child dialog of the page; forwards to the frame.
class PageFrame::Body final : public Dialog {
public:
    explicit Body(PageFrame& frame) : frame_(frame) {}

protected:
    BOOL onInit() override { return FALSE; }
    // The frame gets the first say. Otherwise change notifications from controls mark the page
    // edited; ctrl is null for menu and accelerator commands, so those never do.
    bool onCommand(int id, int code, HWND ctrl) override {
        if (frame_.onBodyCommand(id, code, ctrl)) return true;
        switch (code) {
        case EN_CHANGE:
        case BN_CLICKED:
        case CBN_SELCHANGE:  // also LBN_SELCHANGE (same code)
            if (ctrl) frame_.markEdited();
            return true;
        }
        return false;
    }
    bool onMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) override {
        if (frame_.onBodyMessage(msg, wp, lp, result)) return true;
        switch (msg) {
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // Body controls and background take the skin's default control colour.
            result = reinterpret_cast<INT_PTR>(skins().controlColor(reinterpret_cast<HDC>(wp)));
            return true;
        }
        return false;
    }

private:
    PageFrame& frame_;
};

// Scrolls its one child (the body) when the body is larger than the box.
class PageFrame::ScrollBox final : public Window {
public:
    bool create(HWND parent) {
        registerClass(kScrollClass, nullptr);
        return createWindow(WS_EX_CONTROLPARENT, kScrollClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL,
                            0, 0, 10, 10, parent, nullptr);
    }
    // The child's current outer size is recorded as its natural size, from which update sets the
    // scroll ranges.
    void setChild(HWND child) {
        child_ = child;
        if (!child_) {
            update();
            return;
        }
        RECT r{};
        GetWindowRect(child_, &r);
        childW_ = r.right - r.left;
        childH_ = r.bottom - r.top;
        update();
    }

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_ERASEBKGND: {
            RECT r{};
            GetClientRect(hwnd(), &r);
            FillRect(reinterpret_cast<HDC>(wp), &r, skins().brush(SkinPart::Window));
            return 1;
        }
        case WM_SIZE: update(); return 0;
        case WM_VSCROLL: scroll(SB_VERT, LOWORD(wp)); return 0;
        case WM_HSCROLL: scroll(SB_HORZ, LOWORD(wp)); return 0;
        // Each wheel message scrolls one line whatever the size of its delta.
        case WM_MOUSEWHEEL: scroll(SB_VERT, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? SB_LINEUP : SB_LINEDOWN); return 0;
        }
        return Window::handleMessage(msg, wp, lp);
    }

private:
    // With no child both scroll bars are hidden. Otherwise the ranges come from the child's
    // natural size and the client size.
    void update() {
        if (!child_) {
            ShowScrollBar(hwnd(), SB_BOTH, FALSE);
            return;
        }
        RECT r{};
        GetClientRect(hwnd(), &r);
        // Example: a child 600 high in a box 400 high gives range 0..599 and page 400, so the bar
        // moves from 0 to 200. The child is placed at minus the scroll positions.
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_RANGE | SIF_PAGE;
            si.nMin = 0;
            si.nMax = (bar == SB_HORZ ? childW_ : childH_) - 1;
            si.nPage = static_cast<UINT>(bar == SB_HORZ ? r.right : r.bottom);
            SetScrollInfo(hwnd(), bar, &si, TRUE);
        }
        // The body takes at least the box's size, so its background fills the page.
        SetWindowPos(child_, nullptr, -GetScrollPos(hwnd(), SB_HORZ), -GetScrollPos(hwnd(), SB_VERT),
                     std::max<int>(childW_, r.right), std::max<int>(childH_, r.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void scroll(int bar, int code) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(hwnd(), bar, &si);
        int pos = si.nPos;
        switch (code) {
        // A line is 16 pixels; a page is the visible size.
        case SB_LINEUP: pos -= 16; break;
        case SB_LINEDOWN: pos += 16; break;
        case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        default: return;
        }
        // The clamp keeps the last page in view. Example: nMax 599 and nPage 400 allow 0..200. The
        // max with 0 covers a child smaller than the box.
        pos = std::clamp(pos, 0, std::max(0, si.nMax - static_cast<int>(si.nPage) + 1));
        SetScrollPos(hwnd(), bar, pos, TRUE);
        // update moves the child to the new offsets.
        update();
    }
    HWND child_ = nullptr;
    int childW_ = 0, childH_ = 0;
};

// The body gets a reference to the frame, so the frame must outlive it; the destructor keeps that
// order.
PageFrame::PageFrame() : scroll_(std::make_unique<ScrollBox>()), body_(std::make_unique<Body>(*this)) {}

PageFrame::~PageFrame() {
    // The body and the scroll box are children: they go with the frame, before their objects.
    destroy();
}

HWND PageFrame::body() const noexcept { return body_->hwnd(); }

bool PageFrame::create(HWND parent, HINSTANCE module, int bodyTemplate) {
    registerClass(kFrameClass, nullptr);
    // The frame is created without WS_VISIBLE, so it stays hidden until it is shown.
    if (!createWindow(WS_EX_CONTROLPARENT, kFrameClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 469, 350, parent, nullptr))
        return false;
    LOGFONTW lf{};
    GetObjectW(defaultGuiFont(), sizeof lf, &lf);
    // A negative height asks for a character height of 16 pixels.
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    titleFont_.reset(CreateFontIndirectW(&lf));
    // The memo starts out wrapping.
    createMemo(true);
    splitter_.create(hwnd(), Splitter::Orientation::Horizontal);
    // The memo height grows or shrinks by the drag distance. It is clamped between 0 and the
    // client height less the title band and the 4-pixel splitter.
    splitter_.onDrag = [this](int delta) {
        RECT r{};
        GetClientRect(hwnd(), &r);
        memoHeight_ = std::clamp(memoHeight_ + delta, 0, std::max(0, static_cast<int>(r.bottom) - kTitleHeight - 4));
        layout();
    };
    scroll_->create(hwnd());
    // With no child yet the scroll box shows no scroll bars.
    scroll_->setChild(nullptr);
    if (bodyTemplate) {
        if (!body_->createChild(module, bodyTemplate, scroll_->hwnd())) return false;
        // Values filled into controls while the page is set up must not count as edits, so
        // onEdited is held back.
        silently([&] { onBodyCreated(); });
        ShowWindow(body_->hwnd(), SW_SHOW);
        // The body is measured only after creation and showing, so the scroll ranges fit its
        // template size.
        scroll_->setChild(body_->hwnd());
    }
    layout();
    return true;
}

void PageFrame::createMemo(bool wrap) {
    // An edit's wrapping is fixed at its creation: another choice takes a new memo.
    std::wstring text;
    // The text survives the re-creation; the old memo is destroyed before the new one is made.
    if (memo_) {
        text = windowText(memo_);
        DestroyWindow(memo_);
    }
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    // ES_AUTOHSCROLL marks the non-wrapping memo; setDescriptionWrap reads that style to learn the
    // current mode.
    if (!wrap) style |= WS_HSCROLL | ES_AUTOHSCROLL;
    memo_ = CreateWindowExW(0, L"EDIT", text.c_str(), style, 0, kTitleHeight, 10, memoHeight_, hwnd(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMemoId)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(memo_, WM_SETFONT, reinterpret_cast<WPARAM>(defaultGuiFont()), FALSE);
    // Keep the memo first in the tab order, before the splitter and the scroll box.
    SetWindowPos(memo_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A re-created memo stays hidden when the description was hidden before.
    if (memoHidden_) ShowWindow(memo_, SW_HIDE);
}

void PageFrame::setDescriptionWrap(bool wrap) {
    const bool wraps = !(GetWindowLongW(memo_, GWL_STYLE) & ES_AUTOHSCROLL);
    if (wraps == wrap) return;
    createMemo(wrap);
    layout();
}

void PageFrame::resizeBody(int width, int height) {
    if (!body()) return;
    SetWindowPos(body(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // setChild measures the new size again, so the scroll ranges follow it.
    scroll_->setChild(body());
}

void PageFrame::hideDescription() {
    memoHidden_ = true;
    ShowWindow(memo_, SW_HIDE);
    ShowWindow(splitter_.hwnd(), SW_HIDE);
    layout();
}

void PageFrame::layout() {
    RECT r{};
    GetClientRect(hwnd(), &r);
    const int w = r.right, h = r.bottom;
    if (memoHidden_) {
        SetWindowPos(scroll_->hwnd(), nullptr, 0, kTitleHeight, w, std::max(0, h - kTitleHeight), SWP_NOZORDER | SWP_NOACTIVATE);
        RECT title{0, 0, w, kTitleHeight};
        InvalidateRect(hwnd(), &title, TRUE);
        return;
    }
    // The memo keeps its chosen height but gives way when the frame is too short. Example:
    // memoHeight_ 120 with only 90 pixels below the title band and splitter gives 90.
    const int memoH = std::min(memoHeight_, std::max(0, h - kTitleHeight - 4));
    SetWindowPos(memo_, nullptr, 0, kTitleHeight, w, memoH, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(splitter_.hwnd(), nullptr, 0, kTitleHeight + memoH, w, 4, SWP_NOZORDER | SWP_NOACTIVATE);
    const int top = kTitleHeight + memoH + 4;
    SetWindowPos(scroll_->hwnd(), nullptr, 0, top, w, std::max(0, h - top), SWP_NOZORDER | SWP_NOACTIVATE);
    RECT title{0, 0, w, kTitleHeight};
    // The title band is repainted because a new width moves the ellipsis and the icon.
    InvalidateRect(hwnd(), &title, TRUE);
}

void PageFrame::setTitle(std::wstring text) {
    title_ = std::move(text);
    SetWindowTextW(hwnd(), title_.c_str());
    // 10000 pixels covers the title band at any frame width.
    RECT r{0, 0, 10000, kTitleHeight};
    InvalidateRect(hwnd(), &r, TRUE);
}

void PageFrame::setTitleIcon(HICON icon) {
    icon_.reset(icon);
    RECT r{0, 0, 10000, kTitleHeight};
    InvalidateRect(hwnd(), &r, TRUE);
}

void PageFrame::setDescription(const std::wstring& text) {
    // silent_ is a counter, not a flag, so nested silent sections stay silent until the outermost
    // one ends.
    ++silent_;
    SetWindowTextW(memo_, text.c_str());
    --silent_;
}

void PageFrame::beginDescriptionUpdate() { SendMessageW(memo_, WM_SETREDRAW, FALSE, 0); }

// Must follow beginDescriptionUpdate. Redraw was off in between, so the whole memo is invalidated
// to show every change at once.
void PageFrame::endDescriptionUpdate() {
    SendMessageW(memo_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(memo_, nullptr, TRUE);
}

void PageFrame::setText(int id, const std::wstring& text) {
    silently([&] { SetDlgItemTextW(body(), id, text.c_str()); });
}

HWND PageFrame::item(int id) const { return GetDlgItem(body(), id); }

std::wstring PageFrame::text(int id) const { return windowText(item(id)); }

void PageFrame::setCheck(int id, bool checked) {
    silently([&] { CheckDlgButton(body(), id, checked ? BST_CHECKED : BST_UNCHECKED); });
}

bool PageFrame::checked(int id) const { return IsDlgButtonChecked(body(), id) == BST_CHECKED; }

void PageFrame::markEdited() {
    // Edits are reported only outside silent sections and only when a handler is set.
    if (!silent_ && onEdited) onEdited();
}

void PageFrame::paintTitle(HDC dc) {
    RECT r{};
    GetClientRect(hwnd(), &r);
    RECT band{0, 0, r.right, kTitleHeight};
    FillRect(dc, &band, skins().brush(SkinPart::Title));
    // The default GUI font stands in if the bold title font could not be made.
    HGDIOBJ old = SelectObject(dc, titleFont_ ? titleFont_.get() : defaultGuiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, skins().color(SkinPart::TitleText));
    // The text stops 44 pixels from the right edge, clear of the 32-pixel icon drawn 40 pixels
    // from it.
    RECT text{10, 0, r.right - 44, kTitleHeight};
    DrawTextW(dc, title_.c_str(), static_cast<int>(title_.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, old);
    // The icon is centred vertically in the title band.
    if (icon_) DrawIconEx(dc, r.right - 40, (kTitleHeight - 32) / 2, icon_.get(), 32, 32, 0, nullptr, DI_NORMAL);
}

LRESULT PageFrame::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE: layout(); return 0;
    // The frame does not erase its background: WM_PAINT fills the title band, and the memo,
    // splitter and scroll box cover the rest.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        paintTitle(dc);
        EndPaint(hwnd(), &ps);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        // The read-only memo.
        return reinterpret_cast<LRESULT>(skins().controlColor(reinterpret_cast<HDC>(wp)));
    }
    return Window::handleMessage(msg, wp, lp);
}

}  // namespace gv

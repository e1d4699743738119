// Tool bar over the common control.
#include "platform/ToolBar.h"

#include "platform/Actions.h"

namespace gv {

ToolBar::~ToolBar() {
    // The window itself goes with its parent; nothing else is owned here.
}

// CCS_NORESIZE and CCS_NOPARENTALIGN stop the control from sizing and placing itself, so it keeps
// `height`. The width of 100 lasts only until autoSize() stretches it. TBSTYLE_EX_DRAWDDARROWS is
// what draws the arrows of drop-down buttons.
bool ToolBar::create(HWND parent, int id, HIMAGELIST images, int buttonWidth, int buttonHeight, int height) {
    hwnd_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS |
                                CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                            0, 0, 100, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    height_ = height;
    // The control needs the structure size before any TB_ADDBUTTONSW.
    SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(hwnd_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    SendMessageW(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonWidth, buttonHeight));
    return true;
}

void ToolBar::addAction(const Action& action) { addButton(action.id, action.image, action.hint); }

void ToolBar::addButton(int command, int image, std::wstring hint) {
    appendButton(command, image, BTNS_BUTTON, std::move(hint));
}

void ToolBar::addDropDown(int command, int image, std::wstring hint, HMENU menu) {
    appendButton(command, image, BTNS_WHOLEDROPDOWN, std::move(hint));
    dropDowns_[command] = menu;
}

void ToolBar::appendButton(int command, int image, BYTE style, std::wstring hint) {
    TBBUTTON b{};
    // A negative image gives a button without a picture.
    b.iBitmap = image >= 0 ? image : I_IMAGENONE;
    b.idCommand = command;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = style;
    SendMessageW(hwnd_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
    // Hints are keyed by command id, so adding the same command again replaces its hint.
    hints_[command] = std::move(hint);
}

void ToolBar::addSeparator() {
    TBBUTTON b{};
    b.fsStyle = BTNS_SEP;
    // For a separator, iBitmap holds its width in pixels.
    b.iBitmap = 6;
    SendMessageW(hwnd_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
}

// The control sits over a separator it does not own. The separator's rectangle is read after
// adding it, and the control is centred in it vertically: for a row from 0 to 28 and a control 22
// high, top = (28 - 22) / 2 = 3. A control taller than the row is clamped to top 0.
void ToolBar::addControl(HWND control, int width, std::wstring hint) {
    TBBUTTON b{};
    b.fsStyle = BTNS_SEP;
    b.iBitmap = width;  // a separator's width
    SendMessageW(hwnd_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
    const int index = static_cast<int>(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0)) - 1;
    RECT r{};
    SendMessageW(hwnd_, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    RECT c{};
    GetWindowRect(control, &c);
    const int h = c.bottom - c.top;
    const int top = r.top + ((r.bottom - r.top) - h) / 2;
    // Reparenting comes first, so that the position given next is in the tool bar's client
    // coordinates.
    SetParent(control, hwnd_);
    SetWindowPos(control, nullptr, r.left, top > 0 ? top : 0, width, h, SWP_NOZORDER | SWP_NOACTIVATE);
    (void)hint;  // the hint of an embedded control is the owner's to show (status bar)
}

void ToolBar::setEnabled(int command, bool enabled) {
    SendMessageW(hwnd_, TB_ENABLEBUTTON, static_cast<WPARAM>(command), MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

bool ToolBar::enabled(int command) const {
    return SendMessageW(hwnd_, TB_ISBUTTONENABLED, static_cast<WPARAM>(command), 0) != 0;
}

std::wstring ToolBar::hint(int command) const {
    const auto it = hints_.find(command);
    return it == hints_.end() ? std::wstring() : it->second;
}

bool ToolBar::handleNotify(NMHDR* hdr, LRESULT& result) {
    // Tooltip requests come from the tooltip window, not from the tool bar, so they are checked
    // before the sender test. idFrom is the command id. The returned pointer points into hints_
    // and stays valid only while that entry is unchanged.
    if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
        const auto it = hints_.find(static_cast<int>(hdr->idFrom));
        if (it == hints_.end()) return false;
        info->lpszText = const_cast<wchar_t*>(it->second.c_str());
        info->hinst = nullptr;
        result = 0;
        return true;
    }
    if (hdr->hwndFrom != hwnd_) return false;
    if (hdr->code == TBN_DROPDOWN) {
        auto* tb = reinterpret_cast<NMTOOLBARW*>(hdr);
        const auto it = dropDowns_.find(tb->iItem);
        if (it == dropDowns_.end()) return false;
        RECT r{};
        // TB_GETRECT takes a command id. The rectangle is mapped to screen coordinates so the menu
        // opens just under the button.
        SendMessageW(hwnd_, TB_GETRECT, static_cast<WPARAM>(tb->iItem), reinterpret_cast<LPARAM>(&r));
        MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        // The chosen item arrives as WM_COMMAND at the tool bar's parent.
        TrackPopupMenu(it->second, TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, 0, GetParent(hwnd_), nullptr);
        result = TBDDRET_DEFAULT;
        return true;
    }
    return false;
}

// Stretches the tool bar to the parent's client width at (0, 0) and keeps the height given to
// create().
void ToolBar::autoSize() {
    RECT pr{};
    GetClientRect(GetParent(hwnd_), &pr);
    SetWindowPos(hwnd_, nullptr, 0, 0, pr.right, height_, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace gv

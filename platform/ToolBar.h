// The tool bar: buttons of actions, plain buttons, drop-down buttons with a menu, and embedded
// controls (the user box) placed over separators of their width. Tooltips show the hints.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>

namespace gv {

struct Action;

class ToolBar {
public:
    ToolBar() = default;
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;
    ~ToolBar();

    // A flat tool bar with tooltips at the top of `parent`; `images` stays owned by the caller.
    bool create(HWND parent, int id, HIMAGELIST images, int buttonWidth, int buttonHeight, int height);
    HWND hwnd() const noexcept { return hwnd_; }
    int height() const noexcept { return height_; }

    void addAction(const Action& action);
    void addButton(int command, int image, std::wstring hint);
    // A button with an arrow that drops `menu` down (the menu stays owned by the caller).
    void addDropDown(int command, int image, std::wstring hint, HMENU menu);
    void addSeparator();
    // Places `control` (a child of the tool bar) over a separator of `width` pixels.
    void addControl(HWND control, int width, std::wstring hint);

    void setEnabled(int command, bool enabled);
    bool enabled(int command) const;
    std::wstring hint(int command) const;

    // Parent's WM_NOTIFY for the tool bar: tooltips and drop-downs; true when handled.
    bool handleNotify(NMHDR* hdr, LRESULT& result);
    // Keeps the tool bar's width in step with the parent.
    void autoSize();

private:
    void appendButton(int command, int image, BYTE style, std::wstring hint);
    HWND hwnd_ = nullptr;
    int height_ = 0;
    std::map<int, std::wstring> hints_;
    std::map<int, HMENU> dropDowns_;
};

}  // namespace gv

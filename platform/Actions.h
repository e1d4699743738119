// Commands shared by the menu and the tool bar: caption, hint, picture, shortcut and enabled state
// live once in the action; menu items and tool buttons with the action's id follow it.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Unique.h"

namespace gv {

struct AccelTraits {
    using Handle = HACCEL;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { DestroyAcceleratorTable(h); }
};

class ImageList;
class ToolBar;

struct Action {
    int id = 0;               // command id of the menu items and tool buttons
    std::wstring category;
    std::wstring caption;
    std::wstring hint;
    int image = -1;           // picture in the action list's image lists, -1 for none
    BYTE shortcutFlags = 0;   // FVIRTKEY with FCONTROL/FSHIFT/FALT; 0 = no shortcut
    WORD shortcutKey = 0;
    bool enabled = true;
    std::function<void()> onExecute;
};

class ActionList {
public:
    Action& add(Action action);
    Action* find(int id);
    const Action* find(int id) const;
    const std::vector<std::unique_ptr<Action>>& actions() const { return actions_; }

    // Runs the action's handler when it exists and is enabled; true when `id` is an action.
    bool execute(int id);
    void setEnabled(int id, bool enabled);
    bool enabled(int id) const;
    std::wstring hint(int id) const;

    // Items of `menu` (and its sub-menus) whose id is an action take its caption and state;
    // pictures are drawn from `images` through WM_MEASUREITEM/WM_DRAWITEM (see below).
    void bindMenu(HMENU menu, const ImageList* images);
    void bindToolBar(ToolBar* toolBar) { toolBar_ = toolBar; }
    // The owner window's WM_MEASUREITEM/WM_DRAWITEM for menu pictures; true when handled.
    bool measureMenuItem(MEASUREITEMSTRUCT* mis) const;
    bool drawMenuItem(const DRAWITEMSTRUCT* dis) const;

    // Update event, run by the application's idle handler before the state is pushed out.
    std::function<void()> onUpdate;
    void update();

    // Accelerators for the actions that have a shortcut; true when the message was one.
    bool translateShortcut(HWND owner, MSG& msg);

private:
    void push(const Action& a);
    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<HMENU> menus_;
    const ImageList* menuImages_ = nullptr;
    ToolBar* toolBar_ = nullptr;
    Unique<AccelTraits> accel_;
    bool accelDirty_ = true;
};

}  // namespace gv

// Actions and their menu items / tool buttons.
#include "platform/Actions.h"

#include "platform/Guard.h"
#include "platform/ImageList.h"
#include "platform/ToolBar.h"

namespace gv {

// Each action sits behind its own pointer, so the reference returned here and pointers from find
// stay valid when later adds grow the vector. Marking the accelerators dirty makes the next
// translateShortcut rebuild the table with this action's shortcut.
Action& ActionList::add(Action action) {
    actions_.push_back(std::make_unique<Action>(std::move(action)));
    accelDirty_ = true;
    return *actions_.back();
}

// Linear search. When two actions share an id, the first one added wins. Null for an unknown id.
Action* ActionList::find(int id) {
    for (auto& a : actions_)
        if (a->id == id) return a.get();
    return nullptr;
}

const Action* ActionList::find(int id) const {
    for (const auto& a : actions_)
        if (a->id == id) return a.get();
    return nullptr;
}

// True for any known id, even when the action is disabled or has no handler. False only means the
// id is not an action.
bool ActionList::execute(int id) {
    Action* a = find(id);
    if (!a) return false;
    if (a->enabled && a->onExecute) a->onExecute();
    return true;
}

// An unknown id or an unchanged state does nothing. Otherwise the new state reaches every bound
// menu and the tool bar.
void ActionList::setEnabled(int id, bool enabled) {
    Action* a = find(id);
    if (!a || a->enabled == enabled) return;
    a->enabled = enabled;
    push(*a);
}

bool ActionList::enabled(int id) const {
    const Action* a = find(id);
    return a && a->enabled;
}

std::wstring ActionList::hint(int id) const {
    const Action* a = find(id);
    return a ? a->hint : std::wstring();
}

void ActionList::push(const Action& a) {
    // Sub-menus are in menus_ too (bindMenu adds them), so items are reached at any depth. A menu
    // that has no item with this id ignores the call.
    for (HMENU m : menus_) EnableMenuItem(m, a.id, MF_BYCOMMAND | (a.enabled ? MF_ENABLED : MF_GRAYED));
    if (toolBar_) toolBar_->setEnabled(a.id, a.enabled);
}

// Each sub-menu is bound recursively with the same images and appended to menus_. The latest
// `images` replace menuImages_ for every menu bound before. Binding the same menu again adds it to
// menus_ again.
void ActionList::bindMenu(HMENU menu, const ImageList* images) {
    if (!menu) return;
    menuImages_ = images;
    menus_.push_back(menu);
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, i, TRUE, &mii)) continue;
        if (mii.hSubMenu) {
            bindMenu(mii.hSubMenu, images);
            continue;
        }
        if (mii.fType & MFT_SEPARATOR) continue;
        const Action* a = find(static_cast<int>(mii.wID));
        if (!a) continue;
        // Copied because dwTypeData takes a non-const pointer.
        std::wstring text = a->caption;
        MENUITEMINFOW set{};
        set.cbSize = sizeof set;
        set.fMask = MIIM_STRING | MIIM_STATE;
        set.dwTypeData = text.data();
        set.fState = a->enabled ? MFS_ENABLED : MFS_GRAYED;
        if (a->image >= 0 && images) {
            // Drawn on demand: a bitmap per item would need alpha handling Wine does not agree on.
            set.fMask |= MIIM_BITMAP | MIIM_DATA;
            set.hbmpItem = HBMMENU_CALLBACK;
            // The image index travels in the item data. drawMenuItem reads it back from itemData.
            set.dwItemData = static_cast<ULONG_PTR>(a->image);
        }
        SetMenuItemInfoW(menu, i, TRUE, &set);
    }
}

bool ActionList::measureMenuItem(MEASUREITEMSTRUCT* mis) const {
    // Every picture item gets a square the size of the image list. A false answer leaves other
    // owner-drawn controls to the owner.
    if (!mis || mis->CtlType != ODT_MENU || !menuImages_) return false;
    mis->itemWidth = static_cast<UINT>(menuImages_->size());
    mis->itemHeight = static_cast<UINT>(menuImages_->size());
    return true;
}

bool ActionList::drawMenuItem(const DRAWITEMSTRUCT* dis) const {
    if (!dis || dis->CtlType != ODT_MENU || !menuImages_) return false;
    menuImages_->draw(dis->hDC, static_cast<int>(dis->itemData), dis->rcItem.left, dis->rcItem.top);
    return true;
}

void ActionList::update() {
    if (onUpdate) onUpdate();
}

bool ActionList::translateShortcut(HWND owner, MSG& msg) {
    // Rebuilt only after add; setEnabled leaves the table as it is. For example, an action with
    // shortcutFlags FCONTROL and shortcutKey 'N' becomes {FCONTROL|FVIRTKEY, 'N', id}, so Ctrl+N
    // sends the action's id as a command to `owner`.
    if (accelDirty_) {
        accelDirty_ = false;
        accel_.reset();
        std::vector<ACCEL> table;
        for (const auto& a : actions_)
            if (a->shortcutKey) table.push_back(ACCEL{static_cast<BYTE>(a->shortcutFlags | FVIRTKEY), a->shortcutKey, static_cast<WORD>(a->id)});
        if (!table.empty()) accel_.reset(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
    }
    // False when no action has a shortcut, when there is no owner, or when the message is not a
    // shortcut.
    return accel_ && owner && TranslateAcceleratorW(owner, accel_.get(), &msg);
}

}  // namespace gv

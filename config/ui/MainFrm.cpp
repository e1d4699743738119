// The main window: layout, commands, page switching, saving, change of user and closing.
#include "config/ui/MainFrm.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <stdexcept>

#include "base/Files.h"
#include "base/Strings.h"
#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "config/ui/Pictures.h"
#include "config/ui/Program.h"
#include "config/ui/Resources.h"
#include "platform/App.h"
#include "platform/Guard.h"
#include "platform/Hints.h"
#include "platform/Placement.h"
#include "platform/Skins.h"
#include "store/UserContext.h"

namespace gv {

namespace {

// Window class name, registered in Create and then passed to createWindow for the main window.
constexpr wchar_t kMainClass[] = L"TMainFrm";
// Private message that Create posts to itself when start-up reported an error but went on;
// handleMessage shows the error when the message arrives. The WM_APP range keeps it apart from
// system message numbers.
constexpr UINT kShowStartupError = WM_APP + 1;
constexpr wchar_t kNoRightsToSaveText[] = L"You must have got administrator rights to change settings !";

// A function-local static, so registrations made from other modules during static initialisation
// still find the map constructed, whatever order the translation units initialise in.
std::map<int, TMainFrm::CommandDialog>& commandDialogs() {
    static std::map<int, TMainFrm::CommandDialog> dialogs;
    return dialogs;
}

// Builds a new FormPlacement over the placement file in the program folder on each call. restore,
// storedMaximized and save each work on their own object.
FormPlacement placement() {
    return FormPlacement(Application::programFolder() + kPlacementFileName, L"mainwin", L"MainFrm\\");
}

void shellOpen(HWND owner, const wchar_t* file, const wchar_t* params, int show) {
    // The result is not looked at: a missing program or document simply does not open.
    ShellExecuteW(owner, L"open", file, params, nullptr, show);
}

// The skin choice dialog.
class TfrmSelSkin final : public Dialog {
public:
    // names_ keeps a reference to the caller's vector (SkinNames in Changeskin1Click), so that
    // vector must outlive the dialog. current is moved into the dialog's own copy.
    TfrmSelSkin(const std::vector<std::wstring>& names, std::wstring current) : names_(names), current_(std::move(current)) {}
    std::wstring chosen;

protected:
    // With no names, the list gets one placeholder entry, already selected. Otherwise every name
    // is added in order, and each name equal to the current skin (case ignored) is selected, so
    // the last match wins. If nothing matches, no entry is selected.
    BOOL onInit() override {
        HWND list = item(IDC_SKINLIST);
        if (names_.empty()) {
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"No skins available"));
            SendMessageW(list, CB_SETCURSEL, 0, 0);
        } else {
            for (const auto& n : names_) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
            for (size_t i = 0; i < names_.size(); ++i)
                if (equalsNoCase(names_[i], current_)) SendMessageW(list, CB_SETCURSEL, i, 0);
        }
        // Lets the drop-down show up to 24 entries before it needs a scroll bar.
        SendMessageW(list, CB_SETMINVISIBLE, 24, 0);
        centreOnOwner(hwnd());
        // TRUE lets the dialog manager give focus to the default control.
        return TRUE;
    }
    // The combo text is read before the base handler runs, so chosen holds the entry shown when OK
    // was pressed; on Cancel it stays empty.
    bool onCommand(int id, int code, HWND ctrl) override {
        if (id == IDOK) chosen = windowText(item(IDC_SKINLIST));
        return Dialog::onCommand(id, code, ctrl);
    }

private:
    const std::vector<std::wstring>& names_;
    std::wstring current_;
};

// Restores a saved value when the scope ends, also on an error.
struct KeepModified {
    // Copy of the global Modified, taken when the scope begins.
    bool value;
    KeepModified() : value(Modified) {}
    // Writing the copy back undoes any Modified = true set by a page's onEdited while controls
    // were filled in code. Showing or reloading a page therefore never marks the settings as
    // changed.
    ~KeepModified() { Modified = value; }
};

}  // namespace

// A second registration for the same command id replaces the first.
void TMainFrm::RegisterCommandDialog(int commandId, CommandDialog dialog) { commandDialogs()[commandId] = std::move(dialog); }

// Publishes this frame through the global MainFrm pointer so other modules can reach it.
TMainFrm::TMainFrm() { MainFrm = this; }

// The page is freed while the panel still exists. The observer is detached before the members are
// destroyed, so tearing down tree_ cannot call nodeDeleting on a frame that is half gone. The
// global is cleared only if it still names this frame.
TMainFrm::~TMainFrm() {
    freePage();
    tree_.setObserver(nullptr);
    destroy();
    if (MainFrm == this) MainFrm = nullptr;
}

bool TMainFrm::Create(const std::wstring& firstArgument) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    registerClass(kMainClass, nullptr, CS_DBLCLKS, LoadIconW(module, MAKEINTRESOURCEW(IDI_GATEVANE)));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Default size, centred on the work area. For a 1920 x 1040 work area at the origin: x = (1920
    // - 693) / 2 = 613 and y = (1040 - 400) / 2 = 320.
    const int w = 693, h = 400;
    const int x = work.left + ((work.right - work.left) - w) / 2, y = work.top + ((work.bottom - work.top) - h) / 2;
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(IDR_MAINMENU));
    if (!createWindow(WS_EX_CONTROLPARENT, kMainClass, kAppTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, w, h, nullptr, menu)) {
        // A menu that no window took over is not destroyed by the system, so it is released here.
        if (menu) DestroyMenu(menu);
        return false;
    }
    Application::instance().setMainWindow(hwnd());
    // createActions must come first: createControls binds the menu and tool bar to actions_ and
    // dereferences actions_.find for each tool bar action id.
    createActions();
    createControls();
    // The existing nodes are mirrored before the observer is set, so each node is inserted once.
    // Nodes added later arrive through nodeAdded.
    mirrorTree();
    tree_.setObserver(this);
    Application& app = Application::instance();
    // restore is true when a stored placement was applied. A stored maximised state becomes the
    // show command the application uses later, rather than the window being shown here.
    if (placement().restore(hwnd()) && placement().storedMaximized()) app.setMainShowCommand(SW_SHOWMAXIMIZED);
    // Runs after restore so the children fit the restored client size.
    layout();

    // After each burst of messages the Save action follows Modified, so edits enable it without
    // any explicit call.
    app.addIdleHandler([this] { ActionList1Update(); });
    app.preTranslate = [this](MSG& msg) {
        // Shortcuts come first. A message for any control inside the page then goes through
        // IsDialogMessage of the page body, so Tab and arrow navigation work there. True means the
        // message was consumed and is not dispatched.
        if (actions_.translateShortcut(hwnd(), msg)) return true;
        if (page_ && page_->body() && IsChild(page_->hwnd(), msg.hwnd)) return IsDialogMessageW(page_->body(), &msg) != FALSE;
        return false;
    };

    // FormCreate: the start-up sequence.
    startup_ = RunStartup(*this, ModeFromArgument(firstArgument));
    // On terminate, an error is shown only for an interactive start, since no one is there to read
    // a box in a command-line mode.
    if (startup_.terminate) {
        // The box first: its modal loop would end at once on the quit message that terminate posts.
        if (!startup_.error.empty() && ModeFromArgument(firstArgument) == StartMode::Interactive)
            CurrentMessages().showError(startup_.error);
        app.terminate(startup_.exitCode);
    } else if (!startup_.error.empty()) {
        // Shown once the window is on screen, so the box has the window behind it.
        PostMessageW(hwnd(), kShowStartupError, 0, 0);
    }
    return true;
}

void TMainFrm::createActions() {
    // Builds one action. A null handler makes the action open the dialog registered for its id
    // through runCommandDialog. image is an index into the command pictures; -1 means no image.
    auto add = [this](int id, const wchar_t* category, const wchar_t* caption, const wchar_t* hint, int image, void (TMainFrm::*handler)()) {
        Action a;
        a.id = id;
        a.category = category;
        a.caption = caption;
        a.hint = hint;
        a.image = image;
        if (handler) a.onExecute = [this, handler] { (this->*handler)(); };
        else a.onExecute = [this, id] { runCommandDialog(id); };
        actions_.add(std::move(a));
    };
    add(ID_CMD_SAVE, L"File", L"Save", L"Save modifications", 8, &TMainFrm::cmdSaveExecute);
    add(ID_CMD_EXIT, L"File", L"Exit", L"Exit from the program", -1, &TMainFrm::cmdExitExecute);
    add(ID_CMD_PASSWORD, L"Edit", L"Administrator's Password", L"Enter the Administrator's password", 7, nullptr);
    add(ID_CMD_HELP, L"", L"Help", L"Get more info about the program ", 22, &TMainFrm::cmdHelpExecute);
    add(ID_CMD_HOMEPAGE, L"", L"Gatevane Web Page", L"Gatevane Web Page", 20, &TMainFrm::cmdHomePageExecute);
    add(ID_CMD_EMAIL, L"", L"Support e-mail", L"Mail to the support team", 21, &TMainFrm::cmdEmailExecute);
    add(ID_CMD_EXPORT, L"File", L"Export...", L"Export settings to a file", 6, nullptr);
    add(ID_CMD_IMPORT, L"File", L"Import...", L"Import settings from a file", 1, nullptr);
    add(ID_CMD_SETRESTR, L"view", L"Set Restrictions", L"View set restrictions for the selected user", 11, nullptr);
    add(ID_CMD_SETTINGS, L"Edit", L"Program settings", L"Edit program settings", 12, nullptr);
    add(ID_CMD_IE, L"view", L"Internet Explorer", L"Launch Internet Explorer web browser", 4, &TMainFrm::cmdIEExecute);
    // Hints for commands that are not actions. The tool bar buttons and the WM_MENUSELECT fallback
    // read them.
    menuHints_[ID_INTERNETOPTIONS] = L"Show Internet Options applet from Control panel";
    menuHints_[ID_CHANGESKIN] = L"Change the skin of the interface";
    menuHints_[ID_LINKS] = L"Useful links";
}

void TMainFrm::createControls() {
    HWND self = hwnd();
    // Four image lists are painted from two painters: command pictures at 24 pixels for the tool
    // bar and 18 for menus, tree pictures at 18 for the tree and 32 for the page title icon.
    toolImages_ = ImageList::paint(24, kCommandPictureCount, &PaintCommandPicture);
    menuImages_ = ImageList::paint(18, kCommandPictureCount, &PaintCommandPicture);
    treeImages_ = ImageList::paint(18, kTreePictureCount, &PaintTreePicture);
    titleImages_ = ImageList::paint(32, kTreePictureCount, &PaintTreePicture);

    actions_.bindMenu(GetMenu(self), &menuImages_);

    toolBar_.create(self, IDC_TOOLBAR, toolImages_.get(), 31, 30, kToolBarHeight);
    actions_.bindToolBar(&toolBar_);
    userBox_ = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 145,
                               300, self, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_USERBOX)), GetModuleHandleW(nullptr),
                               nullptr);
    SendMessageW(userBox_, WM_SETFONT, reinterpret_cast<WPARAM>(defaultGuiFont()), FALSE);
    toolBar_.addSeparator();
    toolBar_.addControl(userBox_, 145, L"Select a user");
    toolBar_.addSeparator();
    // Each id dereferenced here must have been added in createActions.
    for (int id : {ID_CMD_SAVE, ID_CMD_IMPORT, ID_CMD_EXPORT}) toolBar_.addAction(*actions_.find(id));
    toolBar_.addSeparator();
    for (int id : {ID_CMD_PASSWORD, ID_CMD_SETTINGS, ID_CMD_SETRESTR}) toolBar_.addAction(*actions_.find(id));
    toolBar_.addSeparator();
    toolBar_.addButton(ID_INTERNETOPTIONS, 13, menuHints_[ID_INTERNETOPTIONS]);
    toolBar_.addAction(*actions_.find(ID_CMD_IE));
    toolBar_.addSeparator();
    for (int id : {ID_CMD_HOMEPAGE, ID_CMD_EMAIL, ID_CMD_HELP}) toolBar_.addAction(*actions_.find(id));
    HMENU links = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_LINKSMENU));
    // linksMenu_ owns the loaded menu and destroys it with the frame; submenu 0 of it becomes the
    // drop-down of the Links button.
    linksMenu_.reset(links);
    if (links) toolBar_.addDropDown(ID_LINKS, 20, menuHints_[ID_LINKS], GetSubMenu(links, 0));
    // The user box lies over the tool bar, which must not paint over it.
    SetWindowPos(userBox_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    statusBar_.create(self, IDC_STATUSBAR);
    treeView_.create(self, IDC_OPTTREE, treeImages_.get());
    treeView_.onChange = [this] { OptTreeViewChange(); };
    splitter_.create(self, Splitter::Orientation::Vertical);
    // The drag delta is added to the tree width, clamped to 0 through client width - 8. For
    // example, 225 + 50 in a 693-wide client gives 275, and the upper limit there is 685.
    splitter_.onDrag = [this](int delta) {
        RECT r{};
        GetClientRect(hwnd(), &r);
        treeWidth_ = std::clamp(treeWidth_ + delta, 0, std::max(0, static_cast<int>(r.right) - 8));
        layout();
    };
    panel_.create(self, IDC_PAGEPANEL, SkinPart::Window);
}

// Tool bar on top at a fixed height, status bar at the bottom, then from left to right the tree, a
// 4-pixel splitter and the page panel. tw is capped at client width - 4 so the splitter stays
// inside. With a client 677 wide and a tree 225 wide, the panel starts at 229 and is 448 wide.
void TMainFrm::layout() {
    RECT r{};
    GetClientRect(hwnd(), &r);
    toolBar_.autoSize();
    statusBar_.autoSize();
    const int top = kToolBarHeight;
    const int bottom = r.bottom - statusBar_.height();
    const int h = std::max(0, bottom - top);
    const int tw = std::min(treeWidth_, std::max(0, static_cast<int>(r.right) - 4));
    SetWindowPos(treeView_.hwnd(), nullptr, 0, top, tw, h, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(splitter_.hwnd(), nullptr, tw, top, 4, h, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(panel_.hwnd(), nullptr, tw + 4, top, std::max(0, static_cast<int>(r.right) - tw - 4), h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Rebuilds the view from scratch. Each parent's viewItem is read when its child is inserted, so
// nodeAt order must put every parent before its children. loadSettings and reloadRecords use the
// same QuietScope around changes to the tree.
void TMainFrm::mirrorTree() {
    TreeView::QuietScope quiet(treeView_);
    TreeView_DeleteAllItems(treeView_.hwnd());
    for (int i = 0, n = tree_.count(); i < n; ++i) {
        TreeNode* node = tree_.nodeAt(i);
        HTREEITEM parent = node->parent() ? static_cast<HTREEITEM>(node->parent()->viewItem) : nullptr;
        node->viewItem = treeView_.insertItem(parent, node->text(), node->imageIndex());
    }
}

void TMainFrm::nodeAdded(TreeNode& node) {
    HTREEITEM parent = node.parent() ? static_cast<HTREEITEM>(node.parent()->viewItem) : nullptr;
    // A group takes its place among the others by name, not always the last one.
    const int at = node.index();
    // At index 0 a child goes first under its parent; later children follow the view item of the
    // sibling before them. Top-level nodes always go last.
    HTREEITEM after = node.parent() ? TVI_FIRST : TVI_LAST;
    if (at > 0 && node.parent()) after = static_cast<HTREEITEM>(node.parent()->child(static_cast<std::size_t>(at - 1)).viewItem);
    node.viewItem = treeView_.insertItem(parent, node.text(), node.imageIndex(), after);
}

void TMainFrm::nodeDeleting(TreeNode& node) {
    // When the shown page's node goes, its absolute index, page kind and parent are kept for
    // reloadRecords. The page is detached so it no longer refers to the node being removed.
    if (page_ && page_->Node == &node) {
        orphanIndex_ = node.absoluteIndex();
        orphanKind_ = page_->kind();
        orphanParent_ = node.parent();
        page_->detachNode();
    }
    treeView_.deleteItem(static_cast<HTREEITEM>(node.viewItem));
    node.viewItem = nullptr;
}

// ---- start-up steps ----

bool TMainFrm::isNT() { return hooks.isNT ? hooks.isNT() : IsWindowsNT(); }
// Each query uses its hook when one is set and the system check otherwise.
bool TMainFrm::isAdministrator() { return hooks.isAdministrator ? hooks.isAdministrator() : IsAdministrator(); }
void TMainFrm::showMessage(const std::wstring& text) { CurrentMessages().showMessage(text); }
std::wstring TMainFrm::unreadableSettingsMessage() {
    // Empty when there is no store or the file loaded without error.
    if (!SettingsStore || SettingsStore->loadError() == ERROR_SUCCESS) return {};
    return UnreadableSettingsText(SettingsStore->FileName(), SettingsStore->loadError());
}
void TMainFrm::clearModified() { Modified = false; }
bool TMainFrm::checkAdminPassword() { return hooks.checkAdminPassword ? hooks.checkAdminPassword() : CheckAdminPassword(); }

void TMainFrm::buildUsers() {
    // The user box is filled only after the user list exists.
    if (hooks.initUsers) hooks.initUsers();
    else InitUserContext();
    fillUserBox();
}

void TMainFrm::runRemovalMode() {
    // An empty hook makes the mode do nothing.
    if (hooks.removalMode) hooks.removalMode();
}
void TMainFrm::runRegistrationMode() {
    if (hooks.registrationMode) hooks.registrationMode();
}
void TMainFrm::runUpdateMode() {
    if (hooks.updateMode) hooks.updateMode();
}

void TMainFrm::loadSettings() {
    TreeView::QuietScope quiet(treeView_);
    LoadAll(tree_);
}

void TMainFrm::setupSkins() {
    // The flag and skin name come from settings when a store exists, else from the defaults.
    enableSkins_ = SettingsStore ? SettingsStore->ReadFlag(settings::kEnableSkins, settings::kDefaultEnableSkins)
                                 : settings::kDefaultEnableSkins;
    CheckMenuItem(GetMenu(hwnd()), ID_ENABLESKINS, MF_BYCOMMAND | (enableSkins_ ? MF_CHECKED : MF_UNCHECKED));
    std::wstring folder = Application::programFolder();
    // The trailing backslash is dropped so the Skins path has exactly one separator.
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    SkinManager& sm = skins();
    sm.setSkinsDirectory(folder + L"\\Skins");
    const std::vector<std::wstring> found = sm.skinNames();
    // SkinNames is sorted case-insensitively for the dialog. found keeps the manager's order, and
    // its first entry is the skin used when none is stored.
    SkinNames = found;
    std::sort(SkinNames.begin(), SkinNames.end(),
              [](const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; });
    std::wstring name = SettingsStore ? SettingsStore->ReadText(settings::kSkinName, L"") : std::wstring();
    if (name.empty() && !found.empty()) name = found.front();
    sm.setSkinName(name);
    sm.setActive(enableSkins_);
}

void TMainFrm::markShown() { Application::instance().setShowMainForm(true); }

void TMainFrm::showFirstPage() {
    // Selects the first node without raising the change, then builds its page explicitly.
    treeView_.selectQuietly(0);
    OptTreeViewChange();
}

void TMainFrm::resetModified() {
    Modified = false;
    // Save is disabled at once instead of waiting for the next idle update.
    actions_.setEnabled(ID_CMD_SAVE, false);
}

// ---- user box ----

void TMainFrm::fillUserBox() {
    // Entries are added in UserInfos order into a box without CBS_SORT, so a box index equals a
    // UserInfos index. UserComboEditClick relies on this.
    SendMessageW(userBox_, CB_RESETCONTENT, 0, 0);
    std::vector<std::wstring> names;
    for (const auto& u : UserInfos) {
        SendMessageW(userBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u.UserName.c_str()));
        names.push_back(u.UserName);
    }
    // The running user's own profile entry when the list has one; the name rule otherwise.
    const TUserInfo* mine = RunningUserEntry();
    // The pointer difference from the start of UserInfos gives the entry's index.
    const int index = mine ? static_cast<int>(mine - UserInfos.data()) : InitialUserEntry(names, SelectedUser);
    SendMessageW(userBox_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TMainFrm::showUserInBox(const std::wstring& userName) {
    int index = -1;
    std::vector<std::wstring> names;
    for (size_t i = 0; i < UserInfos.size(); ++i) {
        // The first exact match wins; this comparison is case-sensitive.
        if (index < 0 && UserInfos[i].UserName == userName) index = static_cast<int>(i);
        names.push_back(UserInfos[i].UserName);
    }
    // The user chosen at start-up may stand in the box under a profile name with a suffix after
    // a "." ("bob.PC-7" for "bob"): the box then shows that entry again, as it did at start-up.
    if (index < 0) index = InitialUserEntry(names, userName);
    SendMessageW(userBox_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// CB_ERR (-1) when no entry is selected.
int TMainFrm::userBoxIndex() const { return static_cast<int>(SendMessageW(userBox_, CB_GETCURSEL, 0, 0)); }

// ---- pages ----

void TMainFrm::freePage() noexcept {
    // Does nothing without a page. The panel drops its fill child before the window is destroyed,
    // and the global CurrentPage is cleared together with page_.
    if (!page_) return;
    panel_.setFillChild(nullptr);
    page_->destroy();
    page_.reset();
    CurrentPage = nullptr;
}

void TMainFrm::storeShownPage() {
    // A page detached by nodeDeleting has no node, so its contents are not stored.
    if (page_ && page_->Node) page_->StorePage();
}

void TMainFrm::OptTreeViewChange() {
    if (page_) {
        // The old page is written into its record before it is freed, so edits survive a switch of
        // node.
        storeShownPage();
        freePage();
    }
    showSelectedPage();
}

void TMainFrm::showSelectedPage() {
    // Filling the page's controls may fire onEdited; this scope keeps that from marking the
    // settings as modified.
    KeepModified keep;
    const int index = treeView_.selectedIndex();
    TreeNode* node = tree_.nodeAt(index);
    // No node at the selection (index -1, for example) leaves the panel empty.
    if (!node) return;
    auto page = CreatePage(PageKindAt(index));
    page->onEdited = [] { Modified = true; };
    // If creation fails, page still owns the frame and frees it as the exception leaves.
    if (!page->create(panel_.hwnd(), GetModuleHandleW(nullptr), page->bodyTemplate()))
        throw std::runtime_error("Can not show the page !");
    page_ = std::move(page);
    CurrentPage = page_.get();
    panel_.setFillChild(page_->hwnd());
    page_->beginDescriptionUpdate();
    try {
        page_->InitPage(node, titleImages_.icon(node->imageIndex()));
    } catch (...) {
        // A page that could not show its record is not left half-filled on screen.
        freePage();
        throw;
    }
    ShowWindow(page_->hwnd(), SW_SHOW);
}

// ---- saving, change of user, closing ----

void TMainFrm::cmdSaveExecute() {
    // Without administrator rights on NT, nothing is written and Modified is cleared, so no later
    // question offers to save these edits.
    if (isNT() && !isAdministrator()) {
        CurrentMessages().showMessage(kNoRightsToSaveText);
        Modified = false;
        return;
    }
    storeShownPage();
    // Clears Modified only when everything was written; a failure is reported by the engine and
    // keeps the question before the edits could be lost.
    (void)SaveAll(tree_);
}

void TMainFrm::reloadRecords() {
    // Cleared first, so only nodes removed by this LoadAll can set them.
    orphanIndex_ = -1;
    orphanKind_ = PageKind::None;
    orphanParent_ = nullptr;
    {
        TreeView::QuietScope quiet(treeView_);
        LoadAll(tree_);
        // The page kept its node: the node is reselected at its index after the reload and the
        // controls are read again from the record. Success returns here; an exception falls
        // through and the page is rebuilt below.
        if (page_ && page_->Node) {
            treeView_.selectQuietly(page_->Node->absoluteIndex());
            bool shown = false;
            try {
                KeepModified keep;
                page_->silently([&] { page_->LoadPage(); });
                shown = true;
            } catch (...) {
            }
            if (shown) return;
        } else if (page_) {
            // The page's node went with the reload: show the node now at its place when it is of
            // the same kind (a zone stays a zone), otherwise its parent.
            int target = -1;
            // Example: a zone shown at index 5 was removed. If index 5 is again a zone, it is
            // selected; otherwise the old parent is. With neither, -1 clears the selection and no
            // page is shown.
            if (orphanIndex_ >= 0 && PageKindAt(orphanIndex_) == orphanKind_) target = orphanIndex_;
            else if (orphanParent_) target = orphanParent_->absoluteIndex();
            treeView_.selectQuietly(target);
        }
    }
    // Reached without a page, after an orphaned page, or after a failed reload.
    freePage();
    showSelectedPage();
}

void TMainFrm::UserComboEditClick() {
    const int index = userBoxIndex();
    // No selection or an index outside UserInfos does nothing.
    if (index < 0 || static_cast<size_t>(index) >= UserInfos.size()) return;
    const std::wstring picked = UserInfos[static_cast<size_t>(index)].UserName;
    // Picking the user already selected does nothing, so no question is asked.
    if (picked == SelectedUser) return;
    if (Modified) {
        switch (CurrentMessages().askSaveQuestion()) {
        case SaveAnswer::Yes:
            try {
                cmdSaveExecute();
            } catch (...) {
                // The box must not name a user whose settings are not the ones on show.
                showUserInBox(SelectedUser);
                throw;
            }
            // Modified still set means SaveAll did not clear it.
            if (Modified) {
                // The save failed: going on would drop the edits the administrator chose to keep.
                showUserInBox(SelectedUser);
                return;
            }
            break;
        case SaveAnswer::Cancel: showUserInBox(SelectedUser); return;
        case SaveAnswer::No: break;
        }
    }
    const std::wstring old = SelectedUser;
    // If the switch fails, the previous user is selected again and the box goes back to it.
    if (!SelectUser(picked)) {
        (void)SelectUser(old);
        showUserInBox(old);
    }
    // Also after a failure: the previous user's records are read again, so a later Save cannot
    // write the edits that were dropped with the answer No.
    try {
        reloadRecords();
    } catch (...) {
        Modified = false;
        actions_.setEnabled(ID_CMD_SAVE, false);
        throw;
    }
    // A successful reload leaves nothing to save.
    Modified = false;
    actions_.setEnabled(ID_CMD_SAVE, false);
}

bool TMainFrm::FormCloseQuery() {
    // Closing goes ahead at once when nothing is unsaved.
    if (!Modified) return true;
    switch (CurrentMessages().askSaveQuestion()) {
    case SaveAnswer::Yes:
        cmdSaveExecute();
        return !Modified;  // a failed save keeps the window open with the edits
    case SaveAnswer::No: return true;
    case SaveAnswer::Cancel: return false;
    }
    // Reached only for an answer outside the three handled above.
    return false;
}

void TMainFrm::FormClose() {
    // The page is freed before the node records because it may still refer to its node.
    freePage();
    FreeNodeRecords(tree_);
}

// Runs from the idle handler installed in Create.
void TMainFrm::ActionList1Update() { actions_.setEnabled(ID_CMD_SAVE, Modified); }

// Exit code 0; handleMessage also ends with this call on WM_DESTROY.
void TMainFrm::cmdExitExecute() { Application::instance().terminate(0); }

void TMainFrm::cmdHelpExecute() {
    // The compiled help file is opened only when the help viewer and that file both exist;
    // otherwise the older help file is opened. Both file names are relative to the current
    // directory.
    const wchar_t* file = (isRegularFile(L"c:\\windows\\hh.exe") && isRegularFile(L"gatevane.chm")) ? L"gatevane.chm" : L"gatevane.hlp";
    shellOpen(hwnd(), file, nullptr, SW_RESTORE);
}

// Opens the Internet Options control panel applet; the applet file is passed as the parameter of
// Control.
void TMainFrm::InternetOptions1Click() { shellOpen(nullptr, L"Control", L"inetcpl.cpl", SW_SHOWNORMAL); }
void TMainFrm::cmdIEExecute() { shellOpen(nullptr, L"iexplore.exe", nullptr, SW_SHOWNORMAL); }
void TMainFrm::cmdHomePageExecute() { shellOpen(nullptr, kHomePageUrl, nullptr, SW_SHOWNORMAL); }
// The mailto URL opens the default mail handler addressed to support.
void TMainFrm::cmdEmailExecute() { shellOpen(nullptr, (std::wstring(L"mailto:") + kSupportAddress).c_str(), nullptr, SW_SHOWNORMAL); }

// On OK, the chosen name is applied and written, and the settings file is updated at once; Cancel
// changes nothing.
void TMainFrm::Changeskin1Click() {
    TfrmSelSkin dlg(SkinNames, skins().skinName());
    if (dlg.runModal(GetModuleHandleW(nullptr), IDD_SELSKIN, hwnd()) != IDOK) return;
    skins().setSkinName(dlg.chosen);
    if (SettingsStore) {
        SettingsStore->WriteText(settings::kSkinName, dlg.chosen);
        SettingsStore->UpdateFile(true);
    }
}

void TMainFrm::EnableSkins1Click() {
    // The flag is flipped, shown on the menu and written to settings. The shown page is stored and
    // freed before the skins change. A failure to store the page is ignored so the switch still
    // happens.
    enableSkins_ = !enableSkins_;
    CheckMenuItem(GetMenu(hwnd()), ID_ENABLESKINS, MF_BYCOMMAND | (enableSkins_ ? MF_CHECKED : MF_UNCHECKED));
    if (SettingsStore) SettingsStore->WriteFlag(settings::kEnableSkins, enableSkins_);
    if (page_) {
        try {
            storeShownPage();
        } catch (...) {
        }
        freePage();
    }
    skins().setActive(enableSkins_);
    if (SettingsStore) SettingsStore->UpdateFile(true);
}

// Runs the dialog registered for commandId from its own module.
void TMainFrm::runCommandDialog(int commandId) {
    // Export, Set Restrictions and Import work on the records: the shown page goes into its record first.
    if (commandId == ID_CMD_EXPORT || commandId == ID_CMD_SETRESTR || commandId == ID_CMD_IMPORT) storeShownPage();
    const auto it = commandDialogs().find(commandId);
    // An unregistered id or an empty function does nothing.
    if (it != commandDialogs().end() && it->second) it->second(*this);
    // After Import, the page is refilled from its record so it shows the imported values;
    // KeepModified stops the refill from marking the settings as changed.
    if (commandId == ID_CMD_IMPORT && page_ && page_->Node) {
        KeepModified keep;
        page_->silently([&] { page_->LoadPage(); });
    }
}

void TMainFrm::onCommand(int id) {
    // Actions come first; the switch handles menu items that are not actions.
    if (actions_.execute(id)) return;
    switch (id) {
    case ID_INTERNETOPTIONS: InternetOptions1Click(); break;
    case ID_CHANGESKIN: Changeskin1Click(); break;
    case ID_ENABLESKINS: EnableSkins1Click(); break;
    case ID_ABOUT: runCommandDialog(ID_ABOUT); break;
    case ID_LINKS:
    // The Links button and the first link both open the home page.
    case ID_LINK_FIRST: cmdHomePageExecute(); break;
    default: break;
    }
}

void TMainFrm::setHint(const std::wstring& text) {
    // Hints raised before the status bar exists are dropped.
    if (statusBar_.hwnd()) statusBar_.setText(text);
}

LRESULT TMainFrm::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE: layout(); return 0;
    case WM_GETMINMAXINFO: {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        // The window cannot be tracked smaller than 600 x 400.
        mmi->ptMinTrackSize = POINT{600, 400};
        return 0;
    }
    case WM_COMMAND:
        // Notifications from the user box stop here; only a change of selection acts.
        if (reinterpret_cast<HWND>(lp) == userBox_ && userBox_) {
            if (HIWORD(wp) == CBN_SELCHANGE) UserComboEditClick();
            return 0;
        }
        // A notification code of 0 comes from a menu and 1 from an accelerator; other control
        // notifications are ignored.
        if (HIWORD(wp) == 0 || HIWORD(wp) == 1) onCommand(LOWORD(wp));
        return 0;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        LRESULT result = 0;
        // The tree view gets the first look at notifications, including its selection changes.
        if (treeView_.handleNotify(hdr, result)) return result;
        if (hdr->hwndFrom == toolBar_.hwnd() && hdr->code == TBN_HOTITEMCHANGE) {
            auto* hot = reinterpret_cast<NMTBHOTITEM*>(lp);
            // Leaving the tool bar clears the hint; a new hot button shows its own hint.
            setHint((hot->dwFlags & HICF_LEAVING) ? std::wstring() : toolBar_.hint(hot->idNew));
            return 0;
        }
        if (toolBar_.handleNotify(hdr, result)) return result;
        return 0;
    }
    case WM_MENUSELECT: {
        const UINT flags = HIWORD(wp);
        // Flags of 0xFFFF with no menu handle mean the menu closed, so the hint is cleared.
        if (flags == 0xFFFF && !lp) {
            setHint(L"");
        } else if (!(flags & MF_POPUP)) {
            const int id = LOWORD(wp);
            std::wstring hint = actions_.hint(id);
            if (hint.empty()) {
                const auto it = menuHints_.find(id);
                if (it != menuHints_.end()) hint = it->second;
            }
            setHint(hint);
        }
        return 0;
    }
    case WM_SETCURSOR:
        // wp is the window under the cursor. The tool bar is skipped because its hints come from
        // hot-item notifications. The break lets the default handler set the cursor.
        if (reinterpret_cast<HWND>(wp) == userBox_) setHint(L"Select a user");
        else if (reinterpret_cast<HWND>(wp) != toolBar_.hwnd()) setHint(Hints::longHint(reinterpret_cast<HWND>(wp)));
        break;
    case WM_MEASUREITEM:
        // Menu items bound to actions are owner-drawn with the menu images.
        if (actions_.measureMenuItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) return TRUE;
        break;
    case WM_DRAWITEM:
        if (actions_.drawMenuItem(reinterpret_cast<DRAWITEMSTRUCT*>(lp))) return TRUE;
        break;
    case kShowStartupError:
        // Runs once, after the window is on screen, for an error that did not end start-up.
        CurrentMessages().showError(startup_.error);
        return 0;
    case WM_CLOSE: {
        // An error in the save that the question asked for must not fall through to the default
        // close: the window, with the unsaved edits, stays open.
        bool close = false;
        try {
            // A false result, or an exception that was reported here, keeps the window open.
            close = FormCloseQuery();
        } catch (...) {
            reportCurrentException();
        }
        if (!close) return 0;
        FormClose();
        DestroyWindow(hwnd());
        return 0;
    }
    case WM_SHOWWINDOW:
        // Set the first time the window is shown with a nonzero wp.
        if (wp) shown_ = true;
        break;
    case WM_DESTROY:
        // A window that never showed (a mode, a refused start) keeps the stored place as it was.
        if (shown_) placement().save(hwnd());
        freePage();
        // The loop's idle handler and pre-translation point at this object, which may go next.
        Application::instance().releaseMainWindow(hwnd());
        // Ends the message loop with exit code 0.
        Application::instance().terminate(0);
        return 0;
    }
    return Window::handleMessage(msg, wp, lp);
}

}  // namespace gv

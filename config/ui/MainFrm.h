// TMainFrm, the main window of the configuration program: the option tree on the left, the page
// of the selected node on the right, the tool bar with the user box, the menus and the status bar.
// It owns the option tree and the page on show, runs the start-up sequence in its creation and
// implements the page protocol, saving, the change of user and closing. Main thread only.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/engine/OptionTree.h"
#include "config/ui/OptFrame.h"
#include "config/ui/Startup.h"
#include "platform/Actions.h"
#include "platform/Controls.h"
#include "platform/ImageList.h"
#include "platform/ToolBar.h"
#include "platform/TreeView.h"
#include "platform/Window.h"

namespace gv {

struct MenuTraits {
    using Handle = HMENU;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { DestroyMenu(h); }
};

// Facts and steps the start-up asks of the system; replaceable before Create (tests, later modes).
struct StartupHooks {
    std::function<bool()> isNT = &IsWindowsNT;
    std::function<bool()> isAdministrator = &IsAdministrator;
    std::function<bool()> checkAdminPassword;  // empty: CheckAdminPassword
    std::function<void()> initUsers;           // empty: InitUserContext (users, current and selected)
    std::function<void()> removalMode;         // "/U"
    std::function<void()> registrationMode;    // "/I"
    std::function<void()> updateMode;          // "/UPDATE"
};

class TMainFrm final : public Window, private TreeObserver, private StartupSteps {
public:
    static constexpr int kTreeWidth = 225;
    static constexpr int kToolBarHeight = 36;

    TMainFrm();
    ~TMainFrm() override;

    StartupHooks hooks;

    // Creates the hidden window with its controls and runs FormCreate for `firstArgument`.
    // False when the window cannot be created.
    bool Create(const std::wstring& firstArgument);
    const StartupResult& startupResult() const noexcept { return startup_; }

    OptionTree& tree() noexcept { return tree_; }
    TreeView& OptTreeView() noexcept { return treeView_; }
    TOptFrame* currentPage() const noexcept { return page_.get(); }
    HWND UserComboEdit() const noexcept { return userBox_; }
    ToolBar& ToolBar1() noexcept { return toolBar_; }
    StatusBar& StatusBar1() noexcept { return statusBar_; }
    ActionList& ActionList1() noexcept { return actions_; }
    bool EnableSkins1Checked() const noexcept { return enableSkins_; }
    // Names of the available skins, sorted; filled at start-up.
    std::vector<std::wstring> SkinNames;

    // Handlers.
    void OptTreeViewChange();
    void cmdSaveExecute();
    void UserComboEditClick();
    bool FormCloseQuery();
    void FormClose();
    void ActionList1Update();
    void cmdExitExecute();
    void cmdHelpExecute();
    void InternetOptions1Click();
    void cmdIEExecute();
    void cmdHomePageExecute();
    void cmdEmailExecute();
    void Changeskin1Click();
    void EnableSkins1Click();

    // The user box: refilled from UserInfos with the start-up entry selected; showUserInBox selects
    // the entry named `userName`, else the one start-up would pick for it, else none.
    void fillUserBox();
    void showUserInBox(const std::wstring& userName);
    int userBoxIndex() const;

    // Dialog commands whose dialogs live in their own modules register here (by command id).
    using CommandDialog = std::function<void(TMainFrm&)>;
    static void RegisterCommandDialog(int commandId, CommandDialog dialog);

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // StartupSteps.
    bool isNT() override;
    bool isAdministrator() override;
    void showMessage(const std::wstring& text) override;
    std::wstring unreadableSettingsMessage() override;
    void clearModified() override;
    bool checkAdminPassword() override;
    void buildUsers() override;
    void runRemovalMode() override;
    void runRegistrationMode() override;
    void loadSettings() override;
    void runUpdateMode() override;
    void setupSkins() override;
    void markShown() override;
    void showFirstPage() override;
    void resetModified() override;

    // TreeObserver: the tree view follows the option tree.
    void nodeAdded(TreeNode& node) override;
    void nodeDeleting(TreeNode& node) override;

    void createControls();
    void createActions();
    void layout();
    void mirrorTree();
    void showSelectedPage();
    void freePage() noexcept;
    void storeShownPage();
    void reloadRecords();
    void runCommandDialog(int commandId);
    void onCommand(int id);
    void setHint(const std::wstring& text);

    OptionTree tree_;
    TreeView treeView_;
    Splitter splitter_;
    Panel panel_;
    ToolBar toolBar_;
    StatusBar statusBar_;
    ActionList actions_;
    HWND userBox_ = nullptr;
    ImageList toolImages_;   // ImageList1, 24 x 24
    ImageList menuImages_;   // ImageList, 18 x 18
    ImageList treeImages_;   // ImageList2, 18 x 18
    ImageList titleImages_;  // ImageList3, 32 x 32
    Unique<MenuTraits> linksMenu_;
    std::unique_ptr<TOptFrame> page_;
    int treeWidth_ = kTreeWidth;
    bool enableSkins_ = true;
    bool shown_ = false;
    StartupResult startup_;
    std::map<int, std::wstring> menuHints_;
    // Where the page's node stood when a reload removed it.
    int orphanIndex_ = -1;
    PageKind orphanKind_ = PageKind::None;
    TreeNode* orphanParent_ = nullptr;
};

}  // namespace gv

// The main window in this process under Xvfb: start-up shows "Gatevane" with the fixed tree,
// selecting nodes swaps pages, Save follows edits, the change of user asks and honours the answer,
// errors in handlers become error boxes, an error in the rights check is shown before the end, a
// closed window leaves nothing of itself in the loop, and a screenshot of the window is kept.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "TestPages.h"
#include "UiTestSupport.h"
#include "base/Strings.h"
#include "config/engine/SettingsEngine.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "config/ui/Resources.h"
#include "config/ui/pages/FieldPage.h"
#include "config/ui/pages/OptionPagesRes.h"
#include "platform/App.h"
#include "platform/Skins.h"
#include "store/Registry.h"
#include "store/UserContext.h"
#include "store/UserPlatform.h"

namespace gv {
namespace {

using test::pumpFor;
using test::pumpUntil;
using test::ScriptedMessages;

// The "Screen options" page with an edit for the browser's window title.
class TestScreenPage final : public TOptFrame {
public:
    // Shared by every instance and never reset here, so the two counters keep counting across all
    // tests in the process.
    static inline int loads = 0, stores = 0;
    TestScreenPage() : TOptFrame(PageKind::Screen, IDD_TEST_PAGE) {}
    // Fills the edit from the IEAddTitle of the node's TScreenTabInfo record. Because of this, a
    // title stored when the page was left comes back when the node is selected again.
    void LoadPage() override {
        ++loads;
        setText(IDC_TEST_EDIT, record<TScreenTabInfo>().IEAddTitle);
        setDescription(L"Test page");
    }
    // Copies the edit's text back into the same record. The tests expect this to run when another
    // node is selected, before the page goes.
    void StorePage() override {
        ++stores;
        record<TScreenTabInfo>().IEAddTitle = text(IDC_TEST_EDIT);
    }
};

// A page whose loading fails.
class FailingPage final : public TOptFrame {
public:
    // Registered for PageKind::Pages by one test, so selecting node 6 drives the frame's error
    // handling with the message "page broke".
    FailingPage() : TOptFrame(PageKind::Pages) {}
    void LoadPage() override { throw std::runtime_error("page broke"); }
};

// A page whose storing fails.
class StoreFailingPage final : public TOptFrame {
public:
    // Loading works but storing throws. Any save that a Yes answer starts while this page is shown
    // therefore ends in "store broke".
    StoreFailingPage() : TOptFrame(PageKind::Pages) {}
    void StorePage() override { throw std::runtime_error("store broke"); }
};

// Relative to a scratch user's key. windowTitleOf reads "Window Title" here, and the field-page
// test reads "Start Page" from it.
constexpr wchar_t kMainKey[] = L"Software\\Microsoft\\Internet Explorer\\Main";

// Scratch users under HKEY_USERS (the test binaries share one prefix and run in parallel, so the
// window tests never write to the real current user). GHOST's hive file is missing.
constexpr wchar_t kUserA[] = L"GVUI_A";
constexpr wchar_t kUserB[] = L"GVUI_B";
// Listed by scratchUsers with a hive path containing gv-nowhere, which the fileExists hook in
// SetUp reports as absent.
constexpr wchar_t kGhost[] = L"GVUI_GHOST";
// Gives the subkey under HKEY_USERS for a scratch user. scratchUsers hands the same string to
// UserInfos as that user's key, so the frame writes where windowTitleOf reads.
std::wstring keyOf(const std::wstring& user) { return L"GatevaneTest_" + user; }

// Returns nullopt when the Main key cannot be opened, which means nothing ever wrote below it.
// Tests use has_value() to prove a save did not happen, and value_or to check one that did.
std::optional<std::wstring> windowTitleOf(const std::wstring& user) {
    Registry r(KEY_READ);
    r.setRootKey(HKEY_USERS);
    // A missing key is reported as no value at all, not as an empty title.
    if (!r.openKeyReadOnly(keyOf(user) + L"\\" + kMainKey)) return std::nullopt;
    return r.tryReadString(L"Window Title");
}

// Removes both the HKEY_USERS tree and the machine-side settings key of all three users, the ghost
// included. It runs in SetUp before A and B are created and again in TearDown, so each test starts
// without anything a previous test left.
void removeScratchUsers() {
    for (const wchar_t* u : {kUserA, kUserB, kGhost}) {
        deleteKeyTree(HKEY_USERS, keyOf(u));
        deleteKeyTree(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\Gatevane\\Settings\\") + u, kMachineProgramView);
    }
}

// Answers the window captioned `caption` with OK once it shows and returns the text its item
// `itemId` had then (nothing when it never showed). Runs inside the modal loop of the window.
class AnswerWhenShown {
public:
    // The callback reads the item before it sends IDOK, because the answered window closes on OK
    // and its items go with it. itemText is still empty when the window never appeared.
    AnswerWhenShown(std::wstring caption, int itemId)
        : answer_(std::move(caption), [this, itemId](HWND hwnd) {
              itemText = windowText(GetDlgItem(hwnd, itemId));
              SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
          }) {}
    // Relies on DialogAnswer::seen() rather than on itemText, which may be empty even after a real
    // answer.
    bool answered() const { return test::DialogAnswer::seen(); }
    std::wstring itemText;

private:
    // Must stay declared after itemText. Members are built in declaration order, so the callback's
    // string already exists before answer_ starts watching.
    test::DialogAnswer answer_;
};

// The text of a message box.
constexpr int kMessageBoxText = 0xFFFF;

class MainFrmTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before the first SetUp.
    static void SetUpTestSuite() { test::initWindowTestSuite(); }

    // Each test gets fresh program globals fed by the scripted messages. The platform hooks are
    // replaced so that error boxes land in messages.errors, hives "load" without work and
    // privileges are always granted. node 4 ("Screen options") is then served by TestScreenPage,
    // and empty keys are created for A and B.
    void SetUp() override {
        globals = std::make_unique<test::ProgramGlobals>(messages, L"gv_ui_test.dat");
        // Caption and flags are dropped; the tests check only the text.
        userPlatform().messageBox = [this](const std::wstring& text, const std::wstring&, UINT) { messages.errors.push_back(text); };
        // "C:\\gv-fake\\a.dat" counts as present, while "C:\\gv-nowhere\\ntuser.dat" does not.
        // Only the ghost user's switch can fail this way.
        userPlatform().fileExists = [](const std::wstring& path) { return path.find(L"gv-nowhere") == std::wstring::npos; };
        // Loading succeeds without reading any file, so switching to A or B relies only on the
        // keys created below.
        userPlatform().loadHive = [](HKEY, const std::wstring&, const std::wstring&) { return LONG(ERROR_SUCCESS); };
        userPlatform().setPrivilege = [](const wchar_t*, bool) { return true; };
        RegisterPage(PageKind::Screen, [] { return std::make_unique<TestScreenPage>(); });
        removeScratchUsers();
        for (const wchar_t* u : {kUserA, kUserB}) {
            HKEY k = nullptr;
            // An ASSERT in SetUp ends the test at once if a scratch key cannot be made.
            ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, keyOf(u).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
            RegCloseKey(k);
        }
    }

    // The frame goes first, before the page registrations, globals and registry state it was
    // created with. Pages is unregistered too because several tests register it. CurrentUserSid
    // and Modified are program globals, so they are cleared for the next test.
    void TearDown() override {
        frm.reset();
        UnregisterPage(PageKind::Screen);
        UnregisterPage(PageKind::Pages);
        globals.reset();
        Reg.closeKey();
        removeScratchUsers();
        CurrentUserSid.clear();
        Modified = false;
    }

    // Creates the window as the program does and shows it when start-up asks for it.
    void start(const std::wstring& argument = L"") {
        frm = std::make_unique<TMainFrm>();
        frm->hooks.isAdministrator = [] { return true; };
        frm->hooks.checkAdminPassword = [] { return true; };
        frm->hooks.initUsers = &scratchUsers;
        ASSERT_TRUE(frm->Create(argument));
        if (Application::instance().showMainForm() && !Application::instance().terminated()) ShowWindow(frm->hwnd(), SW_SHOW);
        pumpFor(50);
    }

    // select only starts the change. The wait ends once no change is pending and a page exists,
    // and a timeout fails the test with the index.
    void selectNode(int index) {
        frm->OptTreeView().select(index);
        ASSERT_TRUE(pumpUntil([&] { return !frm->OptTreeView().changePending() && frm->currentPage(); })) << index;
    }

    // The edit sits on the page's body window, not on the frame. It is only meaningful while
    // TestScreenPage (node 4) is shown.
    HWND pageEdit() { return GetDlgItem(frm->currentPage()->body(), IDC_TEST_EDIT); }

    // Types into the page's edit as the administrator would.
    void typeIntoPage(const std::wstring& text) {
        // Selecting 0..-1 makes the first WM_CHAR replace the old text. For example, an edit
        // showing "Kiosk" that is typed "Lab" ends as "Lab", not "KioskLab".
        SendMessageW(pageEdit(), EM_SETSEL, 0, -1);
        for (wchar_t c : text) SendMessageW(pageEdit(), WM_CHAR, c, 0);
    }

    // runIdle lets the idle update set command states first. Save counts as enabled only when both
    // the toolbar button and the menu item are enabled.
    bool saveEnabled() {
        Application::instance().runIdle();
        return frm->ToolBar1().enabled(ID_CMD_SAVE) &&
               !(GetMenuState(GetMenu(frm->hwnd()), ID_CMD_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    }

    // The user context of the tests: two reachable scratch users and one whose hive is gone.
    static void scratchUsers() {
        // Sets the program's user globals directly. Each UserInfos entry is name, key under
        // HKEY_USERS and hive path, and A is preselected.
        CurrentUser = GetCurrentUserName();
        UserInfos = {{kUserA, keyOf(kUserA), L"C:\\gv-fake\\a.dat"},
                     {kUserB, keyOf(kUserB), L"C:\\gv-fake\\b.dat"},
                     {kGhost, keyOf(kGhost), L"C:\\gv-nowhere\\ntuser.dat"}};
        SelectedUser = kUserA;
    }

    // CB_SETCURSEL sends no CBN_SELCHANGE, so the click handler is called directly. FAIL() returns
    // from this void helper when the name is not listed.
    void pickUser(const std::wstring& name) {
        for (size_t i = 0; i < UserInfos.size(); ++i)
            if (UserInfos[i].UserName == name) {
                SendMessageW(frm->UserComboEdit(), CB_SETCURSEL, i, 0);
                frm->UserComboEditClick();
                return;
            }
        FAIL() << "no such user";
    }

    // Maps the combo box selection back to a name, giving an empty string when nothing is selected
    // (-1).
    std::wstring boxUser() {
        const int i = frm->userBoxIndex();
        return i < 0 ? std::wstring() : UserInfos[static_cast<size_t>(i)].UserName;
    }

    // Holds the scripted answers and records the questions asked, the errors and the shown
    // messages.
    ScriptedMessages messages;
    std::unique_ptr<TMainFrm> frm;
    std::unique_ptr<test::ProgramGlobals> globals;
};

// After a plain start, node 0 is selected with its Section page, nothing is edited, so Save is
// disabled and no error was reported.
TEST_F(MainFrmTest, StartsShowingGatevaneWithTheFixedTreeAndTheFirstPage) {
    start();
    EXPECT_TRUE(frm->startupResult().showWindow);
    EXPECT_TRUE(IsWindowVisible(frm->hwnd()));
    EXPECT_EQ(windowText(frm->hwnd()), L"Gatevane");
    TreeView& tv = frm->OptTreeView();
    const wchar_t* fixed[] = {L"Internet Explorer settings", L"Favorities", L"Menu options", L"Toolbar options", L"Screen options",
                              L"Directories", L"Pages", L"IE Restrictions", L"IE Option Tabs", L"General tab", L"Security tab",
                              L"Privacy tab", L"Content tab", L"Connections tab", L"Programs tab", L"Advanced tab",
                              L"Security Zones"};
    // The first 17 entries, indices 0 to 16, have fixed positions. The later groups are checked
    // through their index constants.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(tv.text(i), fixed[i]) << i;
    EXPECT_EQ(tv.text(WebSpyIndex), L"Web Spy");
    EXPECT_EQ(tv.text(UserSettingsIndex), L"User settings");
    EXPECT_EQ(tv.text(UserSettingsIndex + 1), L"User activity");
    EXPECT_EQ(tv.text(ToolsIndex), L"Tools");
    EXPECT_EQ(tv.text(CookiesIndex), L"Cookies");
    EXPECT_EQ(tv.text(HistoryIndex), L"History");
    EXPECT_EQ(tv.text(TypedUrlsIndex), L"Typed Address History");
    // Equal counts show that every model node, zone and group nodes included, got a view item.
    EXPECT_EQ(tv.count(), frm->tree().count()) << "the view mirrors the model, zone and group nodes included";
    EXPECT_EQ(tv.image(1), 2);
    EXPECT_EQ(tv.selectedIndex(), 0);
    ASSERT_NE(frm->currentPage(), nullptr);
    EXPECT_EQ(frm->currentPage()->kind(), PageKind::Section);
    EXPECT_EQ(frm->currentPage()->title(), L"Internet Explorer settings");
    EXPECT_FALSE(saveEnabled());
    EXPECT_TRUE(messages.errors.empty());

    // The main window as the administrator sees it, kept for people to look at.
    SetForegroundWindow(frm->hwnd());
    // The foreground window and a 200 ms pump give it time to paint before capture.
    pumpFor(200);
    // saveWindowBitmap reports a colour count through the pointer. More than 8 colours is taken as
    // a painted window.
    int colours = 0;
    const std::wstring shot = test::artifactFolder() + L"\\mainwin.bmp";
    ASSERT_TRUE(test::saveWindowBitmap(frm->hwnd(), shot, &colours));
    EXPECT_GT(colours, 8) << "the capture is blank";
}

// Each command-line mode, and a refusal for missing rights, must end without the window appearing.
TEST_F(MainFrmTest, ModesAndRefusalsNeverShowTheWindow) {
    for (const wchar_t* mode : {L"/U", L"/I", L"/UPDATE"}) {
        // The Application is a single instance, so the terminated flag and exit code of the
        // previous mode are cleared first.
        Application::instance().reset();
        // start() then skips ShowWindow, so any visibility would come from the frame itself.
        Application::instance().setShowMainForm(false);
        start(mode);
        EXPECT_FALSE(IsWindowVisible(frm->hwnd())) << mode;
        EXPECT_TRUE(Application::instance().terminated()) << mode;
        EXPECT_EQ(Application::instance().exitCode(), 0) << mode;
        frm.reset();
    }
    Application::instance().reset();
    Application::instance().setShowMainForm(false);
    frm = std::make_unique<TMainFrm>();
    frm->hooks.isNT = [] { return true; };
    frm->hooks.isAdministrator = [] { return false; };
    bool asked = false;
    // The assignment both records the call and returns true.
    frm->hooks.checkAdminPassword = [&] { return asked = true; };
    frm->hooks.initUsers = &scratchUsers;
    ASSERT_TRUE(frm->Create(L"/U"));
    EXPECT_FALSE(IsWindowVisible(frm->hwnd()));
    EXPECT_FALSE(asked) << "no rights: nothing else runs";
    // Exactly one message was shown, and it is the no-rights text. The password hook never ran.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], kNoRightsText);
}

TEST_F(MainFrmTest, AModeThatFailsEndsWithNonZeroExitCodeAndNoWindow) {
    frm = std::make_unique<TMainFrm>();
    frm->hooks.isAdministrator = [] { return true; };
    frm->hooks.checkAdminPassword = [] { return true; };
    frm->hooks.initUsers = &scratchUsers;
    // The registration mode throws, and the test expects exit code 1 instead of 0.
    frm->hooks.registrationMode = [] { throw std::runtime_error("regsvr32 missing"); };
    ASSERT_TRUE(frm->Create(L"/I"));
    EXPECT_FALSE(IsWindowVisible(frm->hwnd()));
    EXPECT_TRUE(Application::instance().terminated());
    EXPECT_EQ(Application::instance().exitCode(), 1);
}

// initUsers fills the users and then throws, yet the start stays interactive and unterminated.
TEST_F(MainFrmTest, AnInteractiveStartThatFailsStillShowsTheWindowWithTheError) {
    frm = std::make_unique<TMainFrm>();
    frm->hooks.isAdministrator = [] { return true; };
    frm->hooks.checkAdminPassword = [] { return true; };
    frm->hooks.initUsers = [] {
        scratchUsers();
        throw std::runtime_error("profile list unreadable");
    };
    ASSERT_TRUE(frm->Create(L""));
    EXPECT_FALSE(Application::instance().terminated());
    ASSERT_TRUE(Application::instance().showMainForm());
    ShowWindow(frm->hwnd(), SW_SHOW);
    // The error is expected only once the shown window has pumped messages, so the test waits for
    // it.
    ASSERT_TRUE(pumpUntil([&] { return !messages.errors.empty(); }));
    EXPECT_EQ(messages.errors[0], L"profile list unreadable");
    EXPECT_TRUE(IsWindowVisible(frm->hwnd()));
}

TEST_F(MainFrmTest, AnErrorInTheRightsOrPasswordCheckIsShownBeforeTheProgramEnds) {
    // Messages go through BoxMessages here, so the error is expected as a window captioned Error.
    // answer reads it and closes it while Create is still running.
    BoxMessages boxes;
    SetMessages(&boxes);
    AnswerWhenShown answer(L"Error", kMessageBoxText);
    frm = std::make_unique<TMainFrm>();
    frm->hooks.isAdministrator = [] { return true; };
    frm->hooks.checkAdminPassword = []() -> bool { throw std::runtime_error("password store unreadable"); };
    frm->hooks.initUsers = &scratchUsers;
    ASSERT_TRUE(frm->Create(L""));
    EXPECT_TRUE(answer.answered()) << "the box stays until it is answered";
    EXPECT_EQ(answer.itemText, L"password store unreadable");
    EXPECT_FALSE(IsWindowVisible(frm->hwnd()));
    // run() is expected to return 1 straight away, because start-up already asked the program to
    // end.
    EXPECT_EQ(Application::instance().run(), 1) << "the program then ends with exit code 1";
}

TEST_F(MainFrmTest, AClosedWindowLeavesNothingOfItselfInTheApplicationsLoop) {
    // The frame lives in storage that is spoiled after its destruction, so any call the loop still
    // makes into it fails loudly.
    alignas(TMainFrm) static unsigned char storage[sizeof(TMainFrm)];
    // Static storage outlives the object, so its bytes can be overwritten after destruction.
    // Placement new needs the explicit destructor call below and no delete.
    auto* frame = new (storage) TMainFrm();
    frame->hooks.isAdministrator = [] { return true; };
    frame->hooks.checkAdminPassword = [] { return true; };
    frame->hooks.initUsers = &scratchUsers;
    ASSERT_TRUE(frame->Create(L""));
    ShowWindow(frame->hwnd(), SW_SHOW);
    pumpFor(50);
    SendMessageW(frame->hwnd(), WM_CLOSE, 0, 0);
    // WM_CLOSE must already have destroyed the window and cleared the handle before the frame is
    // destroyed.
    ASSERT_EQ(frame->hwnd(), nullptr);
    frame->~TMainFrm();
    std::memset(storage, 0xA5, sizeof storage);

    Application& app = Application::instance();
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_FALSE(app.preTranslate);
    // A null window handle posts to the thread queue. processMessages therefore dispatches at
    // least one message through whatever the Application still holds, and any leftover pointer
    // into storage would be used.
    PostMessageW(nullptr, WM_NULL, 0, 0);
    app.processMessages();
}

TEST_F(MainFrmTest, SelectingNodesSwapsPagesAndKeepsTheModifiedFlag) {
    start();
    // Each target differs from the one before, starting from node 0 after start(), so node 0 comes
    // last. Every selection has to replace the page.
    const int targets[] = {1, 4, 9, 16, WebSpyIndex, UserSettingsIndex + 1, CookiesIndex, TypedUrlsIndex, 0};
    for (int index : targets) {
        // Comparing nodes, not page pointers, keeps the check independent of whether a new page
        // object lands at a reused address.
        const TreeNode* before = frm->currentPage()->Node;
        selectNode(index);
        ASSERT_NE(frm->currentPage()->Node, before) << index;
        EXPECT_EQ(frm->currentPage()->kind(), PageKindAt(index)) << index;
        EXPECT_EQ(frm->currentPage()->Node, frm->tree().nodeAt(index)) << index;
        EXPECT_EQ(frm->currentPage()->title(), frm->tree().nodeAt(index)->text()) << index;
        EXPECT_EQ(CurrentPage, frm->currentPage());
        EXPECT_FALSE(Modified) << "loading a page is no edit: " << index;
    }
    // Leaving the screen page stores it; coming back loads the stored text.
    selectNode(4);
    // Typing sets Modified. Selecting node 5 then stores the page into node 4's record.
    typeIntoPage(L"Kiosk");
    selectNode(5);
    EXPECT_TRUE(Modified) << "a change of page keeps the flag";
    EXPECT_EQ(frm->tree().nodeAt(4)->dataAs<TScreenTabInfo>()->IEAddTitle, L"Kiosk");
    // Coming back runs LoadPage, which refills the edit from the record without clearing the flag.
    selectNode(4);
    EXPECT_EQ(windowText(pageEdit()), L"Kiosk");
    EXPECT_TRUE(Modified);
}

TEST_F(MainFrmTest, SaveIsEnabledOnlyAfterAnEdit) {
    start();
    selectNode(4);
    EXPECT_FALSE(saveEnabled());
    // Leaving and returning runs LoadPage again. Filling the edit from the record must not count
    // as an edit.
    selectNode(1);
    selectNode(4);
    EXPECT_FALSE(saveEnabled()) << "showing a record fills controls without counting as an edit";
    typeIntoPage(L"Lab");
    EXPECT_TRUE(Modified);
    EXPECT_TRUE(saveEnabled());
    SetForegroundWindow(frm->hwnd());
    pumpFor(100);
    EXPECT_TRUE(test::saveWindowBitmap(frm->hwnd(), test::artifactFolder() + L"\\mainwin-edited-page.bmp"));
    // The page is still shown when Save runs, so its text reaches the registry without a change of
    // page.
    SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_CMD_SAVE, 0), 0);
    EXPECT_FALSE(Modified);
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(windowTitleOf(kUserA).value_or(L""), L"Lab") << "the shown page was stored before saving";
}

// Each question consumes the next scripted answer, and messages.questions counts the questions
// asked.
TEST_F(MainFrmTest, ChangeOfUserWithUnsavedChangesHonoursCancelNoAndYes) {
    start();
    const std::wstring me = SelectedUser;
    EXPECT_EQ(me, kUserA);
    EXPECT_EQ(boxUser(), me);
    selectNode(4);

    // Cancel: nothing happens, the box shows the selected user again.
    typeIntoPage(L"Keep me");
    // One answer is scripted, so a second question in this step would have none.
    messages.answers = {SaveAnswer::Cancel};
    pickUser(kUserB);
    EXPECT_EQ(messages.questions, 1);
    EXPECT_EQ(SelectedUser, me);
    EXPECT_EQ(boxUser(), me);
    EXPECT_TRUE(Modified);
    EXPECT_EQ(windowText(pageEdit()), L"Keep me");

    // No: the user changes, the edit is dropped, nothing written.
    messages.answers = {SaveAnswer::No};
    pickUser(kUserB);
    EXPECT_EQ(messages.questions, 2);
    EXPECT_EQ(SelectedUser, kUserB);
    EXPECT_FALSE(Modified);
    EXPECT_FALSE(saveEnabled());
    // No key under A means the dropped edit was never written.
    EXPECT_FALSE(windowTitleOf(me).has_value());
    ASSERT_NE(frm->currentPage(), nullptr);
    EXPECT_EQ(frm->currentPage()->kind(), PageKind::Screen) << "the page stays and shows the new user's values";

    // No question without changes, none for the selected user itself.
    pickUser(kUserB);
    pickUser(me);
    EXPECT_EQ(messages.questions, 2);
    EXPECT_EQ(SelectedUser, me);

    // Yes: saved for the user being left, then changed.
    typeIntoPage(L"Saved title");
    messages.answers = {SaveAnswer::Yes};
    // Yes stores "Saved title" under A, the user being left, and B stays untouched.
    pickUser(kUserB);
    EXPECT_EQ(messages.questions, 3);
    EXPECT_EQ(windowTitleOf(me).value_or(L""), L"Saved title") << "saved for the user being left";
    EXPECT_FALSE(windowTitleOf(kUserB).has_value());
    EXPECT_EQ(SelectedUser, kUserB);
    EXPECT_FALSE(Modified);
    // Switches back without a question, since nothing is modified.
    pickUser(me);
}

TEST_F(MainFrmTest, PickingInTheUserBoxReachesTheChangeOfUser) {
    start();
    ASSERT_EQ(SelectedUser, kUserA);
    // The arrow key in the closed box moves to the next entry as a pick with the mouse does.
    SendMessageW(frm->UserComboEdit(), WM_KEYDOWN, VK_DOWN, 0);
    pumpFor(50);
    EXPECT_EQ(boxUser(), kUserB);
    EXPECT_EQ(SelectedUser, kUserB);
}

TEST_F(MainFrmTest, CancelShowsTheStartUpEntryAgainWhenItCarriesAProfileSuffix) {
    // The running user stands in the box under a profile folder name with a suffix.
    frm = std::make_unique<TMainFrm>();
    frm->hooks.isAdministrator = [] { return true; };
    frm->hooks.checkAdminPassword = [] { return true; };
    // The running user's entry carries a suffix, so its name differs from SelectedUser. Index 1 is
    // still expected at start.
    frm->hooks.initUsers = [] {
        CurrentUser = GetCurrentUserName();
        SelectedUser = CurrentUser;
        UserInfos = {{kUserB, keyOf(kUserB), L"C:\\gv-fake\\b.dat"}, {CurrentUser + L".PC-7", keyOf(kUserA), L"C:\\gv-fake\\a.dat"}};
    };
    ASSERT_TRUE(frm->Create(L""));
    ShowWindow(frm->hwnd(), SW_SHOW);
    pumpFor(50);
    ASSERT_EQ(frm->userBoxIndex(), 1);
    selectNode(4);
    typeIntoPage(L"Keep me");
    messages.answers = {SaveAnswer::Cancel};
    pickUser(kUserB);
    EXPECT_EQ(messages.questions, 1);
    EXPECT_EQ(SelectedUser, CurrentUser);
    // After Cancel, the box must return to index 1, the entry shown before the pick.
    EXPECT_EQ(frm->userBoxIndex(), 1) << "the entry shown before the pick, not an empty box";
    EXPECT_TRUE(Modified);
}

TEST_F(MainFrmTest, TheRunningUsersOwnProfileEntryIsSelectedAtStartWhateverComesFirst) {
    // Another account's folder carries the running user's name before a "." and is listed first;
    // the running user's entry is the one of the process token's SID.
    frm = std::make_unique<TMainFrm>();
    frm->hooks.isAdministrator = [] { return true; };
    frm->hooks.checkAdminPassword = [] { return true; };
    // The entry whose key equals CurrentUserSid (A's key) is listed second, behind a name that
    // starts the same. TearDown clears CurrentUserSid, since only this test sets it.
    frm->hooks.initUsers = [] {
        CurrentUser = GetCurrentUserName();
        CurrentUserSid = keyOf(kUserA);
        const std::wstring me = lowerCase(CurrentUser);
        UserInfos = {{me + L".other", keyOf(kUserB), L"C:\\gv-fake\\b.dat"}, {me, keyOf(kUserA), L"C:\\gv-fake\\a.dat"}};
        SelectedUser = me;
    };
    ASSERT_TRUE(frm->Create(L""));
    EXPECT_EQ(frm->userBoxIndex(), 1);
}

TEST_F(MainFrmTest, AFailedChangeOfUserReloadsThePreviousUsersRecords) {
    start();
    const std::wstring me = SelectedUser;
    selectNode(4);
    typeIntoPage(L"Dropped");
    messages.answers = {SaveAnswer::No};
    // No drops the edit. The ghost's hive path fails fileExists, so the switch fails and A's
    // records are loaded again.
    pickUser(kGhost);
    EXPECT_EQ(SelectedUser, me);
    EXPECT_EQ(boxUser(), me);
    EXPECT_FALSE(messages.errors.empty()) << "the missing hive file is reported";
    EXPECT_FALSE(Modified);
    EXPECT_FALSE(saveEnabled());
    // The record holds "" again, not "Dropped", and the shown edit matches it.
    EXPECT_EQ(frm->tree().nodeAt(4)->dataAs<TScreenTabInfo>()->IEAddTitle, L"") << "the dropped edit is gone from the record";
    EXPECT_EQ(windowText(pageEdit()), L"");
}

TEST_F(MainFrmTest, ClosingAsksOnlyWithUnsavedChanges) {
    start();
    selectNode(4);
    typeIntoPage(L"x");
    // Cancel keeps the window, and the following No closes it without writing anything under A.
    messages.answers = {SaveAnswer::Cancel};
    SendMessageW(frm->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(messages.questions, 1);
    EXPECT_TRUE(IsWindow(frm->hwnd())) << "Cancel keeps the window";
    messages.answers = {SaveAnswer::No};
    SendMessageW(frm->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(messages.questions, 2);
    EXPECT_FALSE(IsWindow(frm->hwnd()));
    EXPECT_TRUE(Application::instance().terminated());
    EXPECT_FALSE(windowTitleOf(kUserA).has_value());
}

TEST_F(MainFrmTest, ExitEndsAtOnceWithoutTheQuestion) {
    start();
    selectNode(4);
    typeIntoPage(L"Unsaved");
    // The Exit command ends the program without asking. The page's record is still there and
    // nothing was written.
    SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_CMD_EXIT, 0), 0);
    EXPECT_EQ(messages.questions, 0);
    EXPECT_TRUE(Application::instance().terminated());
    EXPECT_NE(frm->tree().nodeAt(4)->dataAs<TScreenTabInfo>(), nullptr) << "no close handler ran";
    EXPECT_FALSE(windowTitleOf(kUserA).has_value());
}

TEST_F(MainFrmTest, AnErrorInTheSaveTheQuestionAskedForKeepsUserAndWindow) {
    RegisterPage(PageKind::Pages, [] { return std::make_unique<StoreFailingPage>(); });
    start();
    // Node 6 is the Pages node, served here by StoreFailingPage. Modified is set directly so that
    // both actions ask.
    selectNode(6);
    Modified = true;

    // Change of user: the box goes back to the user whose settings are on show.
    messages.answers = {SaveAnswer::Yes};
    // The selection is set first and CBN_SELCHANGE then arrives as the combo box would send it.
    // The failure therefore passes through the frame's WM_COMMAND handling.
    SendMessageW(frm->UserComboEdit(), CB_SETCURSEL, 1, 0);
    SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_USERBOX, CBN_SELCHANGE), reinterpret_cast<LPARAM>(frm->UserComboEdit()));
    EXPECT_EQ(messages.questions, 1);
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0], L"store broke");
    EXPECT_EQ(SelectedUser, kUserA);
    EXPECT_EQ(boxUser(), kUserA);

    // Closing: the window, with the unsaved edits, stays open.
    messages.answers = {SaveAnswer::Yes};
    // Yes again runs the failing store, which gives a second error. The window stays open, the
    // program does not terminate and Modified remains set.
    SendMessageW(frm->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(messages.questions, 2);
    ASSERT_EQ(messages.errors.size(), 2u);
    EXPECT_TRUE(IsWindow(frm->hwnd()));
    EXPECT_FALSE(Application::instance().terminated());
    EXPECT_TRUE(Modified);
}

TEST_F(MainFrmTest, SkinsFollowTheSettingsStoreAndSwitchingThemDropsThePage) {
    // Written before start(), so the frame reads them at start-up.
    SettingsStore->WriteFlag(L"Enableskins", false);
    SettingsStore->WriteText(L"SkinName", L"Not offered");
    start();
    EXPECT_FALSE(frm->EnableSkins1Checked());
    EXPECT_FALSE(skins().active()) << "skins off, yet folder and name are set";
    EXPECT_EQ(skins().skinName(), L"Not offered");
    EXPECT_NE(skins().skinsDirectory().find(L"\\Skins"), std::wstring::npos);
    ASSERT_FALSE(frm->SkinNames.empty());
    EXPECT_NE(std::find(frm->SkinNames.begin(), frm->SkinNames.end(), L"Neutral (internal)"), frm->SkinNames.end());

    selectNode(4);
    typeIntoPage(L"Kept");
    // Switching skins drops the shown page after storing it. "Kept" survives in the record and
    // Modified stays set.
    SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_ENABLESKINS, 0), 0);
    EXPECT_TRUE(frm->EnableSkins1Checked());
    EXPECT_TRUE(skins().active());
    EXPECT_EQ(frm->currentPage(), nullptr) << "the page goes, stored into its record";
    EXPECT_EQ(frm->tree().nodeAt(4)->dataAs<TScreenTabInfo>()->IEAddTitle, L"Kept");
    EXPECT_TRUE(Modified);
    // The store is reopened from its file, so the flag must already have been saved, not just held
    // in memory.
    TEncriptor reread(globals->storePath(), true);
    EXPECT_TRUE(reread.ReadFlag(L"Enableskins", false)) << "written and saved at once";
    EXPECT_TRUE(GetMenuState(GetMenu(frm->hwnd()), ID_ENABLESKINS, MF_BYCOMMAND) & MF_CHECKED);
    // Save still works without a page.
    EXPECT_TRUE(saveEnabled());
    SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_CMD_SAVE, 0), 0);
    EXPECT_FALSE(Modified);
    EXPECT_EQ(windowTitleOf(kUserA).value_or(L""), L"Kept");
    // skins() is shared by all tests, so it is switched off to keep later tests unskinned.
    skins().setActive(false);
}

TEST_F(MainFrmTest, SkinChoiceWithoutSkinsOffersAndStoresNoSkinsAvailable) {
    start();
    // With the list emptied, the chooser is expected to offer only the "No skins available" entry.
    frm->SkinNames.clear();
    {
        AnswerWhenShown answer(L"Select skin", IDC_SKINLIST);
        SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_CHANGESKIN, 0), 0);
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(answer.itemText, L"No skins available");
    }
    EXPECT_EQ(skins().skinName(), L"No skins available");
    TEncriptor reread(globals->storePath(), true);
    EXPECT_EQ(reread.ReadText(L"SkinName", L""), L"No skins available") << "saved at once";
}

TEST_F(MainFrmTest, TheStatusBarShowsTheHintOfTheMenuItem) {
    start();
    // Selecting a menu item shows its hint in the status bar.
    SendMessageW(frm->hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_CMD_EXPORT, MF_STRING), reinterpret_cast<LPARAM>(GetMenu(frm->hwnd())));
    EXPECT_EQ(frm->StatusBar1().text(), L"Export settings to a file");
    SendMessageW(frm->hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_INTERNETOPTIONS, MF_STRING), reinterpret_cast<LPARAM>(GetMenu(frm->hwnd())));
    EXPECT_EQ(frm->StatusBar1().text(), L"Show Internet Options applet from Control panel");
    // A flags word of 0xFFFF with a null menu is the Win32 form for a closed menu. The status text
    // is expected to clear.
    SendMessageW(frm->hwnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(frm->StatusBar1().text(), L"");
    // The toolbar hint is compared exactly, trailing space included.
    EXPECT_EQ(frm->ToolBar1().hint(ID_CMD_HELP), L"Get more info about the program ");
}

TEST_F(MainFrmTest, AnErrorInAHandlerBecomesAnErrorBoxAndTheWindowGoesOn) {
    RegisterPage(PageKind::Pages, [] { return std::make_unique<FailingPage>(); });
    start();
    // select is called directly because the wait here is for the error, not for a page. The size
    // check below catches a timeout.
    frm->OptTreeView().select(6);
    pumpUntil([&] { return !messages.errors.empty(); });
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0], L"page broke");
    EXPECT_TRUE(IsWindow(frm->hwnd()));
    // The window keeps working after the error: node 1 still gets its Favorities page.
    selectNode(1);
    EXPECT_EQ(frm->currentPage()->kind(), PageKind::Favorities);
}

// The real pages: a ticked box and a typed start page reach the user's registry on Save;
// leaving a page without an edit keeps the flag as it was.
TEST_F(MainFrmTest, ABoxAndATextEditedOnTheirPagesReachTheRegistryOnSave) {
    // The real field page serves Pages instead of the test pages.
    RegisterPage(PageKind::Pages, [] { return std::make_unique<TFieldPage>(PageKind::Pages); });
    start();
    // Visiting pages without touching them must never set Modified.
    for (int node : {kFavoritiesNode, kToolbarOptionsNode, kGeneralTabNode, kPagesNode, kIERestrictionsNode}) {
        selectNode(node);
        EXPECT_FALSE(Modified) << node;
    }
    selectNode(kFavoritiesNode);
    SendMessageW(static_cast<TFieldPage*>(frm->currentPage())->control(L"DAddFavorite"), BM_CLICK, 0, 0);
    EXPECT_TRUE(Modified);
    EXPECT_TRUE(saveEnabled());
    SetForegroundWindow(frm->hwnd());
    pumpFor(100);
    EXPECT_TRUE(test::saveWindowBitmap(frm->hwnd(), test::artifactFolder() + L"\\mainwin-favorities.bmp"));
    selectNode(kPagesNode);
    // This local shadows the fixture's start() for the rest of the test.
    HWND start = static_cast<TFieldPage*>(frm->currentPage())->control(L"SetStartPage");
    SendMessageW(start, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"about:blank")) SendMessageW(start, WM_CHAR, c, 0);
    // Save runs while the Pages page is shown, so the typed start page is stored from the live
    // page.
    SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_CMD_SAVE, 0), 0);
    EXPECT_FALSE(Modified);
    EXPECT_TRUE(messages.errors.empty());
    Registry r(KEY_READ);
    r.setRootKey(HKEY_USERS);
    ASSERT_TRUE(r.openKeyReadOnly(L"\\" + keyOf(kUserA) + L"\\Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions"));
    // value_or(0) makes a missing value fail against 1.
    EXPECT_EQ(r.tryReadInteger(L"NoFavorites").value_or(0), 1u);
    ASSERT_TRUE(r.openKeyReadOnly(L"\\" + keyOf(kUserA) + L"\\" + kMainKey));
    EXPECT_EQ(r.tryReadString(L"Start Page").value_or(L""), L"about:blank");
}

TEST_F(MainFrmTest, ARefusedPolicyWriteIsShownOnceAndKeepsTheEditsUnsaved) {
    // A volatile key takes no lasting subkey: every policy key below it is refused.
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, (keyOf(kUserA) + L"\\Software").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    // A key made with REG_OPTION_VOLATILE refuses non-volatile subkeys, so writes to keys under
    // Policies fail.
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, (keyOf(kUserA) + L"\\Software\\Policies").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    start();
    selectNode(kGeneralTabNode);
    SendMessageW(static_cast<TFieldPage*>(frm->currentPage())->control(L"DColors"), BM_CLICK, 0, 0);
    ASSERT_TRUE(saveEnabled());
    SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_CMD_SAVE, 0), 0);
    // The whole list is compared, so exactly one error is allowed.
    EXPECT_EQ(messages.errors, std::vector<std::wstring>{L"Failed to set data for 'NoFavorites'"});
    // The failed save leaves the edits unsaved and Save still enabled.
    EXPECT_TRUE(Modified);
    EXPECT_TRUE(saveEnabled());
}

// "Set Restrictions" stores the shown page first: a box ticked and not saved is listed.
TEST_F(MainFrmTest, SetRestrictionsListsABoxTickedButNotSaved) {
    start();
    selectNode(kFavoritiesNode);
    SendMessageW(static_cast<TFieldPage*>(frm->currentPage())->control(L"DAddFavorite"), BM_CLICK, 0, 0);
    std::vector<std::wstring> rows;
    // The callback reads the list rows before clicking OK, while the dialog still exists.
    test::DialogAnswer answer(L"View set restrictions", [&](HWND d) {
        rows = test::listBoxRows(GetDlgItem(d, IDC_RESTRLIST));
        SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
    });
    SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(ID_CMD_SETRESTR, 0), 0);
    // Exactly one row is listed: the box ticked but not yet saved.
    EXPECT_EQ(rows, std::vector<std::wstring>{L"Internet Explorer settings\\Favorities\\Disable \"Add-Favorite dialog\" "});
    EXPECT_TRUE(Modified) << "the viewer changes nothing";
}

}  // namespace
}  // namespace gv

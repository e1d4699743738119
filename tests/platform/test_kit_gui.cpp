// The window kit under Xvfb: the tree's delayed change report, actions shared by menu and tool
// bar, page controls set from code versus edited by hand, window placement, and exceptions in
// window procedures.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Actions.h"
#include "platform/App.h"
#include "platform/MessageDlg.h"
#include "platform/PageFrame.h"
#include "platform/Placement.h"
#include "platform/ToolBar.h"
#include "platform/TreeView.h"
#include "platform/Window.h"

namespace gv {
namespace {

constexpr int IDD_KIT_PAGE = 9101;
constexpr int IDC_KIT_EDIT = 9102;
constexpr int IDC_KIT_CHECK = 9103;

void pumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

struct RecordingSink final : MessageSink {
    std::vector<std::wstring> errors;
    void showMessage(std::wstring_view) override {}
    DialogAnswer askYesNoCancel(HWND, std::wstring_view) override { return DialogAnswer::Cancel; }
    void showError(std::wstring_view text) override { errors.emplace_back(text); }
};

// A top-level window that hosts the controls under test and forwards notifications.
class Host final : public Window {
public:
    TreeView* tree = nullptr;
    ToolBar* toolBar = nullptr;
    bool throwOnCommand = false;
    int commands = 0;
    bool create() {
        registerClass(L"GvKitTestHost", reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        return createWindow(0, L"GvKitTestHost", L"Kit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 500, 400, nullptr, nullptr);
    }

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_NOTIFY) {
            LRESULT r = 0;
            if (tree && tree->handleNotify(reinterpret_cast<NMHDR*>(lp), r)) return r;
            if (toolBar && toolBar->handleNotify(reinterpret_cast<NMHDR*>(lp), r)) return r;
        }
        if (msg == WM_COMMAND) {
            ++commands;
            if (throwOnCommand) throw std::runtime_error("handler failed");
            return 0;
        }
        return Window::handleMessage(msg, wp, lp);
    }
};

class KitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&icc);
    }
    void SetUp() override {
        setMessageSink(&sink);
        ASSERT_TRUE(host.create());
    }
    void TearDown() override {
        host.destroy();
        setMessageSink(nullptr);
    }
    RecordingSink sink;
    Host host;
};

TEST_F(KitTest, TreeReportsAChangeAfterTheDelaySoAHandlerCanSelectAnotherNode) {
    TreeView tree;
    ASSERT_TRUE(tree.create(host.hwnd(), 1, nullptr));
    host.tree = &tree;
    tree.setItems({{L"A", 0, {{L"A1", 0, {}}, {L"A2", 0, {}}}}, {L"B", 0, {{L"B1", 0, {}}}}});
    EXPECT_EQ(tree.count(), 5);
    EXPECT_EQ(tree.text(3), L"B");
    EXPECT_EQ(tree.indexOf(tree.itemAt(4)), 4);

    std::vector<int> seen;
    int depth = 0, maxDepth = 0;
    tree.onChange = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        seen.push_back(tree.selectedIndex());
        if (tree.selectedIndex() == 1) tree.select(4);  // the page of A1 sends the administrator to B1
        --depth;
    };
    tree.select(1);
    EXPECT_TRUE(seen.empty()) << "nothing is reported before the delay";
    EXPECT_TRUE(tree.changePending());
    pumpFor(150);
    EXPECT_EQ(seen, (std::vector<int>{1, 4}));
    EXPECT_EQ(maxDepth, 1) << "the second report came from the message loop, not from inside the first";
    EXPECT_EQ(tree.selectedIndex(), 4);

    // Building the tree and quiet selections report nothing.
    seen.clear();
    tree.selectQuietly(2);
    HTREEITEM added = tree.insertItem(tree.itemAt(3), L"B2", 0);
    tree.deleteItem(tree.itemAt(2));
    pumpFor(80);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(tree.indexOf(added), 4);
    host.tree = nullptr;
}

TEST_F(KitTest, ActionStateIsSharedByMenuAndToolBar) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 501, L"placeholder");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
    SetMenu(host.hwnd(), bar);
    ToolBar tb;
    ASSERT_TRUE(tb.create(host.hwnd(), 2, nullptr, 31, 30, 36));
    ActionList actions;
    int runs = 0;
    Action save;
    save.id = 501;
    save.caption = L"Save";
    save.hint = L"Save modifications";
    save.onExecute = [&] { ++runs; };
    actions.add(save);
    actions.bindMenu(bar, nullptr);
    actions.bindToolBar(&tb);
    tb.addAction(*actions.find(501));

    wchar_t text[32] = {};
    GetMenuStringW(bar, 501, text, 32, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"Save") << "the caption comes from the action";
    EXPECT_EQ(tb.hint(501), L"Save modifications");

    actions.onUpdate = [&] { actions.setEnabled(501, false); };
    actions.update();
    EXPECT_FALSE(tb.enabled(501));
    EXPECT_TRUE(GetMenuState(bar, 501, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(actions.execute(501));
    EXPECT_EQ(runs, 0) << "a disabled action does not run";
    actions.setEnabled(501, true);
    EXPECT_TRUE(tb.enabled(501));
    EXPECT_FALSE(GetMenuState(bar, 501, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(actions.execute(501));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(actions.execute(999));
}

class KitPage final : public PageFrame {};

TEST_F(KitTest, ControlsSetFromCodeAreNoEditButTypingAndClickingAre) {
    KitPage page;
    int edits = 0;
    page.onEdited = [&] { ++edits; };
    ASSERT_TRUE(page.create(host.hwnd(), GetModuleHandleW(nullptr), IDD_KIT_PAGE));
    ShowWindow(page.hwnd(), SW_SHOW);
    page.setTitle(L"Screen options");
    page.setDescription(L"What this page does.");
    page.setText(IDC_KIT_EDIT, L"from the record");
    page.setCheck(IDC_KIT_CHECK, true);
    page.silently([&] { SetDlgItemTextW(page.body(), IDC_KIT_EDIT, L"also quiet"); });
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(page.text(IDC_KIT_EDIT), L"also quiet");
    EXPECT_TRUE(page.checked(IDC_KIT_CHECK));
    EXPECT_EQ(windowText(page.memo()), L"What this page does.");

    SendMessageW(GetDlgItem(page.body(), IDC_KIT_EDIT), WM_CHAR, L'x', 0);
    EXPECT_EQ(edits, 1);
    SendMessageW(GetDlgItem(page.body(), IDC_KIT_CHECK), BM_CLICK, 0, 0);
    EXPECT_EQ(edits, 2);
    EXPECT_FALSE(page.checked(IDC_KIT_CHECK));
    page.destroy();
}

TEST_F(KitTest, PlacementIsKeptInTheIniFileUnderItsSectionAndPrefix) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring ini = std::wstring(temp) + L"gv_kit_placement.ini";
    DeleteFileW(ini.c_str());
    FormPlacement placement(ini, L"mainwin", L"MainFrm\\");
    EXPECT_FALSE(placement.restore(host.hwnd())) << "nothing stored yet";
    MoveWindow(host.hwnd(), 120, 80, 640, 420, TRUE);
    ASSERT_TRUE(placement.save(host.hwnd()));
    wchar_t width[16] = {};
    GetPrivateProfileStringW(L"mainwin", L"MainFrm\\Width", L"", width, 16, ini.c_str());
    EXPECT_STREQ(width, L"640");
    MoveWindow(host.hwnd(), 10, 10, 300, 300, TRUE);
    ASSERT_TRUE(placement.restore(host.hwnd()));
    RECT r{};
    GetWindowRect(host.hwnd(), &r);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 420);
    // A damaged entry leaves the window alone.
    WritePrivateProfileStringW(L"mainwin", L"MainFrm\\Width", L"wide", ini.c_str());
    EXPECT_FALSE(placement.restore(host.hwnd()));
    DeleteFileW(ini.c_str());
}

TEST_F(KitTest, AnExceptionInAWindowProcedureBecomesAnErrorBox) {
    host.throwOnCommand = true;
    SendMessageW(host.hwnd(), WM_COMMAND, 1, 0);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], L"handler failed");
    host.throwOnCommand = false;
    SendMessageW(host.hwnd(), WM_COMMAND, 1, 0);
    EXPECT_EQ(host.commands, 2) << "the window keeps working";
    EXPECT_EQ(sink.errors.size(), 1u);
}

class CountingDialog final : public Dialog {
public:
    int inits = 0;

protected:
    BOOL onInit() override {
        ++inits;
        return TRUE;
    }
};

// Any program on the desktop can post a dialog the message that starts it, with an address of its
// choosing: only the one the dialog manager sends while the dialog is made is taken.
TEST_F(KitTest, ADialogStartMessagePostedFromOutsideIsIgnored) {
    CountingDialog dialog;
    ASSERT_TRUE(dialog.createChild(GetModuleHandleW(nullptr), IDD_KIT_PAGE, host.hwnd()));
    for (const LPARAM junk : {static_cast<LPARAM>(0x41414141), LPARAM{0}}) PostMessageW(dialog.hwnd(), WM_INITDIALOG, 0, junk);
    pumpFor(50);
    EXPECT_EQ(dialog.inits, 1);
    SetDlgItemTextW(dialog.hwnd(), IDC_KIT_EDIT, L"still here");
    EXPECT_EQ(windowText(dialog.item(IDC_KIT_EDIT)), L"still here");
    dialog.destroy();
}

}  // namespace
}  // namespace gv

// The Web Spy page in the main window under Xvfb: the group list in the registry's order, the new
// group dialog and the names it refuses, the policy controls, the time window dialog, deleting,
// the handlers without a selected group, and pictures of the page and its dialogs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "MainWindowFixture.h"
#include "base/Strings.h"
#include "config/ui/dialogs/TTimeEditFrm.h"
#include "config/ui/pages/TSpyTab.h"
#include "config/ui/pages/WebSpyPagesRes.h"

namespace gv::test {
namespace {

// Fixture for the Web Spy page: its helpers read the page, the group list view and the option tree
// so that each test can check the list against the tree behind it.
class WebSpyPageTest : public MainWindowTest {
protected:
    // Throws logic_error when another page is showing, so a test that reads the page before
    // openSpyPage fails at once instead of dereferencing a null pointer.
    TSpyTab& page() {
        auto* p = dynamic_cast<TSpyTab*>(frm->currentPage());
        if (!p) throw std::logic_error("not the Web Spy page");
        return *p;
    }
    // Starts the main window and then selects the Web Spy node, so every test calls this before
    // any helper that reads the page or its controls.
    void openSpyPage() {
        start();
        selectNode(WebSpyIndex);
    }
    // Texts of the group list's rows, in the order the list view shows them.
    std::vector<std::wstring> rows() { return listViewRows(control(IDC_GROUPLIST)); }
    // Collects the names of the Web Spy node's children and, for each one, checks that the tree
    // view shows the same text at that node's absolute index, so one call compares the model with
    // what is on screen.
    std::vector<std::wstring> groupNodes() {
        std::vector<std::wstring> out;
        const TreeNode& spy = *WebSpyNode(frm->tree());
        for (std::size_t i = 0; i < spy.childCount(); ++i) {
            out.push_back(spy.child(i).text());
            EXPECT_EQ(frm->OptTreeView().text(spy.child(i).absoluteIndex()), spy.child(i).text()) << "the tree view follows";
        }
        return out;
    }
    // The state image index sits in bits 12 to 15 of the item state; shifting by 12 gives it
    // 1-based, and subtracting 1 gives 0 for the red dot, 1 for the green one and -1 for none.
    // Example: state 0x2000 gives 2, then 1.
    int stateOf(int row) { return static_cast<int>(ListView_GetItemState(control(IDC_GROUPLIST), row, LVIS_STATEIMAGEMASK) >> 12) - 1; }
    // Presses "Add new" and answers the dialog with `name` (OK) or cancels it.
    void addGroup(const std::wstring& name, bool ok = true, const wchar_t* picture = nullptr) {
        // The answer is set up before the click, so it is ready for the modal dialog the click
        // opens; it fills in the name and presses OK or Cancel from inside that dialog.
        DialogAnswer answer(L"New Web Spy group", [&](HWND dlg) {
            SetDlgItemTextW(dlg, IDC_NEWGROUP, name.c_str());
            if (picture) screenshot(dlg, picture);
            SendMessageW(GetDlgItem(dlg, ok ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
        });
        click(IDC_SPY_ADDBTN);
        // Fails the test if no dialog with that title appeared, for example when the button did
        // nothing.
        EXPECT_TRUE(DialogAnswer::seen());
    }
    void selectRow(int row) {
        HWND lv = control(IDC_GROUPLIST);
        // Index -1 clears the selection on every item first, so at most one row stays selected; a
        // row of -1 leaves none selected.
        ListView_SetItemState(lv, -1, 0, LVIS_SELECTED);
        if (row >= 0) ListView_SetItemState(lv, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
};

TEST_F(WebSpyPageTest, WithoutGroupsTheListIsEmptyAndThePolicyControlsAreOff) {
    openSpyPage();
    EXPECT_EQ(frm->currentPage()->title(), L"Web Spy");
    EXPECT_TRUE(rows().empty());
    for (int id : {IDC_DISALLOW, IDC_INTHELIST, IDC_OUTTHELIST, IDC_PASSCONTROL, IDC_PASSEDIT, IDC_TIMECONTROL, IDC_EDITTIME, IDC_SPY_DELBTN})
        EXPECT_FALSE(enabled(id)) << id;
    // With no group the label holds its default text, which puts "Sat" before "24.00"; a selected
    // group's window is written as "24.00 Sat" instead.
    EXPECT_EQ(windowText(control(IDC_TIMELABEL)), L"Sun 00.00 -- Sat 24.00");
    const std::wstring help = windowText(frm->currentPage()->memo());
    // rfind with a start position of 0 matches only at the start, so this checks that the help
    // text begins with the paragraph.
    EXPECT_EQ(help.rfind(L"This section gives you powerful features to control Web sites that users may use.\r\n\r\n", 0), 0u);
    EXPECT_NE(help.find(L"button to to add or remove Web sites from a group. \r\n"), std::wstring::npos);
    // Only opening the page must not count as an edit.
    EXPECT_FALSE(Modified);
}

// The buttons' tooltips show the short hint, the status bar the long one while the mouse is over
// them; a control without hint clears it.
TEST_F(WebSpyPageTest, TheStatusBarShowsTheLongHintOfTheControlUnderTheMouse) {
    // An empty tooltip and status text mean the control has no hint and the status bar must be
    // cleared while the mouse is over it.
    struct Case {
        int id;
        const wchar_t* tooltip;
        const wchar_t* status;
    };
    const Case cases[] = {
        {IDC_SPY_ADDBTN, L"Create new group", L"Click this button to create new Web Spy group and add it to the group list "},
        {IDC_DISALLOW, L"", L""},
        {IDC_SPY_DELBTN, L"Delete a group", L"Click this button to delete the selected group from the group list"},
        {IDC_SPY_EDBTN, L"Edit Sites List", L"Click this button to Edit Sites list for the selected group"},
        {IDC_GROUPLIST, L"", L""},
        {IDC_EDITTIME, L"Edit the time interval", L"Click this button to define the time interval when the selected group is available"},
    };
    openSpyPage();
    for (const Case& c : cases) {
        EXPECT_EQ(tooltipOf(c.id), c.tooltip) << c.id;
        EXPECT_EQ(statusOver(c.id), c.status) << c.id;
    }
}

TEST_F(WebSpyPageTest, NewGroupsTakeTheirPlaceByNameAndStartDisabled) {
    openSpyPage();
    addGroup(L"Kids", true, L"newgroup_dialog");
    addGroup(L"Games");
    addGroup(L"Adults");
    // Added as Kids, Games, Adults, the groups are listed sorted by name, and the tree's child
    // nodes follow the same order.
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Adults", L"Games", L"Kids"}));
    EXPECT_EQ(groupNodes(), rows());
    EXPECT_TRUE(Modified);
    // The new group is selected and shown: off (red dot), blocks its list, no password, whole week.
    EXPECT_EQ(page().selectedRow(), 0);
    EXPECT_EQ(stateOf(0), 0);
    EXPECT_FALSE(checkedBox(IDC_DISALLOW));
    EXPECT_TRUE(checkedBox(IDC_INTHELIST));
    EXPECT_EQ(windowText(control(IDC_TIMELABEL)), L"Sun 00.00 -- 24.00 Sat");
    EXPECT_TRUE(enabled(IDC_DISALLOW));
    EXPECT_FALSE(enabled(IDC_INTHELIST));
    EXPECT_EQ(WebSpyNode(frm->tree())->child(0).imageIndex(), kNewGroupPicture);
    // Every node behind the groups still shows its own page.
    for (auto [index, kind] : {std::pair{UserSettingsIndex + 1, PageKind::UserLog}, std::pair{CookiesIndex, PageKind::Cookies},
                               std::pair{TypedUrlsIndex, PageKind::TypedUrl}}) {
        selectNode(index);
        EXPECT_EQ(frm->currentPage()->kind(), kind);
    }
}

TEST_F(WebSpyPageTest, TheDialogRefusesNamesThatCannotBeStoredAndSaysWhy) {
    openSpyPage();
    addGroup(L"Kids");
    // Clears the messages from the setup so that each case below counts only its own.
    messages.shown.clear();
    struct Case {
        std::wstring name;
        std::wstring message;
    } cases[] = {
        {L"Kids", L"There is the group name Kids in the list already !"},
        {L"KIDS", L"The group name can not be used: the group Kids has the same name !"},
        {L"", L"The group name can not be used: it is empty !"},
        {L"Kids ", L"The group name can not be used: it begins or ends with a blank !"},
        {L"a\\b", L"The group name can not be used: it contains one of the characters \\ [ ] or a line break !"},
        {L"Log User", L"The group name can not be used: it is reserved for the settings file !"},
    };
    // Each refused name must produce exactly one message; ASSERT stops the test so that shown[0]
    // is never read from an empty vector. "KIDS" shows that names are compared without regard to
    // case.
    for (const auto& c : cases) {
        messages.shown.clear();
        addGroup(c.name);
        ASSERT_EQ(messages.shown.size(), 1u) << c.message.c_str();
        EXPECT_EQ(messages.shown[0], c.message);
    }
    messages.shown.clear();
    // Cancelling the dialog shows no message and adds nothing.
    addGroup(L"Games", false);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"Kids"});
}

TEST_F(WebSpyPageTest, PolicyControlsWriteTheSelectedGroupAndTheTimeDialogItsWindow) {
    openSpyPage();
    addGroup(L"Kids");
    addGroup(L"Games");
    // Games sorts before Kids, so Kids is row 1.
    selectRow(1);  // Kids
    // The group's data held by its tree node; the checks below read it to see what each control
    // wrote.
    TSpyInfo& kids = *WebSpyNode(frm->tree())->child(1).dataAs<TSpyInfo>();
    // After the reset, selecting another group and coming back must leave Modified false.
    Modified = false;
    selectRow(0);
    selectRow(1);
    EXPECT_FALSE(Modified) << "showing another group is no edit";

    // Turning the group on enables its dependent boxes, but the password edit and the time button
    // stay off until their own boxes are checked.
    click(IDC_DISALLOW);
    EXPECT_TRUE(kids.Disallow);
    EXPECT_EQ(stateOf(1), 1) << "green dot";
    EXPECT_TRUE(enabled(IDC_OUTTHELIST) && enabled(IDC_PASSCONTROL) && enabled(IDC_TIMECONTROL));
    EXPECT_FALSE(enabled(IDC_PASSEDIT));
    EXPECT_FALSE(enabled(IDC_EDITTIME));
    EXPECT_TRUE(Modified);
    click(IDC_OUTTHELIST);
    EXPECT_FALSE(kids.inTheList);
    click(IDC_PASSCONTROL);
    EXPECT_TRUE(enabled(IDC_PASSEDIT));
    type(IDC_PASSEDIT, L"Open Sesame#7");
    EXPECT_EQ(kids.Password, L"Open Sesame#7");
    click(IDC_TIMECONTROL);
    EXPECT_TRUE(kids.TimeControl && enabled(IDC_EDITTIME));

    // Cancel (and OK before any change) keeps the window; OK after edits takes them.
    bool okAtFirst = true;
    {
        DialogAnswer answer(L"Edit Time Interval", [&](HWND dlg) {
            okAtFirst = IsWindowEnabled(GetDlgItem(dlg, IDC_TIME_OK));
            SendMessageW(GetDlgItem(dlg, IDC_TIME_CANCEL), BM_CLICK, 0, 0);
        });
        click(IDC_EDITTIME);
    }
    EXPECT_FALSE(okAtFirst);
    EXPECT_EQ(kids.StartDay, 0);
    {
        DialogAnswer answer(L"Edit Time Interval", [&](HWND dlg) {
            // The day buttons are taken as offsets from Sunday, so +1 gives Monday (StartDay 1)
            // and +5 gives Friday (FinishDay 5), matching the expected window and the label "Mon
            // 08.05 -- 17.30 Fri", with hours and minutes padded to two digits.
            SendMessageW(GetDlgItem(dlg, IDC_START_SUN + 1), BM_CLICK, 0, 0);
            SetDlgItemTextW(dlg, IDC_STARTHOUR, L"8");
            SetDlgItemTextW(dlg, IDC_STARTMIN, L"5");
            SendMessageW(GetDlgItem(dlg, IDC_FINISH_SUN + 5), BM_CLICK, 0, 0);
            SetDlgItemTextW(dlg, IDC_FINISHHOUR, L"17");
            SetDlgItemTextW(dlg, IDC_FINISHMIN, L"30");
            screenshot(dlg, L"timeedit_dialog");
            SendMessageW(GetDlgItem(dlg, IDC_TIME_OK), BM_CLICK, 0, 0);
        });
        click(IDC_EDITTIME);
        EXPECT_TRUE(DialogAnswer::seen());
    }
    // Compares all six fields of the window in one check.
    EXPECT_EQ((TimeWindow{kids.StartDay, kids.StartHour, kids.StartMin, kids.FinishDay, kids.FinishHour, kids.FinishMin}),
              (TimeWindow{1, 8, 5, 5, 17, 30}));
    EXPECT_EQ(windowText(control(IDC_TIMELABEL)), L"Mon 08.05 -- 17.30 Fri");
    screenshotWholePage(L"webspy_page");
}

// The password is stored as 8-bit text: a character the code page lacks would become "?", and the
// password typed would no longer open the block (while "?" would). The page refuses it, says why,
// and the group keeps the password it had.
TEST_F(WebSpyPageTest, APasswordCharacterTheCodePageLacksIsRefusedAndTheOldPasswordKept) {
    // If the system code page can hold this character exactly, there is nothing to refuse, so the
    // test is skipped.
    const wchar_t foreign = L'\u0416';
    if (tryToAnsiExact(std::wstring(1, foreign))) GTEST_SKIP() << "the system code page holds every character";
    openSpyPage();
    addGroup(L"Kids");
    TSpyInfo& kids = *WebSpyNode(frm->tree())->child(0).dataAs<TSpyInfo>();
    click(IDC_DISALLOW);
    click(IDC_PASSCONTROL);
    type(IDC_PASSEDIT, L"Sesame");
    messages.shown.clear();
    Modified = false;
    // Typed at the end of the password, and pasted over it.
    SendMessageW(control(IDC_PASSEDIT), EM_SETSEL, 6, 6);
    SendMessageW(control(IDC_PASSEDIT), WM_CHAR, foreign, 0);
    type(IDC_PASSEDIT, std::wstring(4, foreign));
    EXPECT_EQ(messages.shown, std::vector<std::wstring>(2, L"The password can not be used: it has characters that the "
                                                           L"system's code page can not hold !"));
    EXPECT_EQ(kids.Password, L"Sesame");
    EXPECT_EQ(windowText(control(IDC_PASSEDIT)), L"Sesame");
    // Refused input changes nothing, so Modified stays false.
    EXPECT_FALSE(Modified);
    // The next key goes after the password kept.
    SendMessageW(control(IDC_PASSEDIT), WM_CHAR, L'!', 0);
    EXPECT_EQ(kids.Password, L"Sesame!");
}

TEST_F(WebSpyPageTest, SpinBoxValuesAreCutToTheirRange) {
    struct Case {
        const wchar_t* text;
        int lo, hi, value;
    } cases[] = {{L"", 0, 24, 0}, {L"x1", 0, 24, 0}, {L"30", 0, 24, 24}, {L"7", 0, 60, 7}, {L"99999999999", 0, 60, 60}};
    for (const auto& c : cases) EXPECT_EQ(TTimeEditFrm::SpinValue(c.text, c.lo, c.hi), c.value) << c.text;
}

TEST_F(WebSpyPageTest, WithoutASelectedGroupTheHandlersDoNothing) {
    openSpyPage();
    addGroup(L"Kids");
    // A copy of the group's data, compared with the group after every handler has run.
    const TSpyInfo before = *WebSpyNode(frm->tree())->child(0).dataAs<TSpyInfo>();
    selectRow(-1);
    Modified = false;
    // The boxes as an administrator might leave them, then every handler.
    SendMessageW(control(IDC_PASSCONTROL), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(control(IDC_TIMECONTROL), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(control(IDC_DISALLOW), BM_SETCHECK, BST_CHECKED, 0);
    // A yes is queued, so a delete question would be answered with yes; the empty list of
    // questions checked below shows that no question was asked.
    messages.yesNo = {true};
    page().DisallowClick();
    page().inTheListClick();
    page().PassControlClick();
    page().PassEditChange();
    page().TimeControlClick();
    page().EditTimeClick();
    page().DelBtnClick();
    page().EdBtnClick();
    // Lets any posted messages run before the results are checked.
    pumpFor(50);
    EXPECT_EQ(*WebSpyNode(frm->tree())->child(0).dataAs<TSpyInfo>(), before);
    EXPECT_FALSE(Modified);
    EXPECT_TRUE(messages.asked.empty());
    // EdBtnClick must not have left the Web Spy page.
    EXPECT_EQ(frm->currentPage()->kind(), PageKind::Spy);
}

TEST_F(WebSpyPageTest, DeletingAsksAndTakesTheGroupFromListAndTree) {
    openSpyPage();
    addGroup(L"Kids");
    addGroup(L"Games");
    // Kept so that the check below can show the Cookies node moved up by one when a group node is
    // removed.
    const int cookies = CookiesIndex;
    selectRow(1);
    // The first question is answered with no, so both groups stay.
    messages.yesNo = {false};
    click(IDC_SPY_DELBTN);
    EXPECT_EQ(rows().size(), 2u);
    messages.yesNo = {true};
    Modified = false;
    click(IDC_SPY_DELBTN);
    // Two questions were asked, one for each press, and the second names the selected group.
    ASSERT_EQ(messages.asked.size(), 2u);
    EXPECT_EQ(messages.asked[1], L"Do you want to delete the group Kids ?|Gatevane");
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"Games"});
    EXPECT_EQ(groupNodes(), rows());
    EXPECT_EQ(CookiesIndex, cookies - 1);
    EXPECT_TRUE(Modified);
    // After the delete no row is selected, so Delete and the policy controls are off again.
    EXPECT_FALSE(enabled(IDC_SPY_DELBTN));
    EXPECT_FALSE(enabled(IDC_DISALLOW));
    // Deleting the last group leaves the page as empty as when it had no groups.
    selectRow(0);
    messages.yesNo = {true};
    click(IDC_SPY_DELBTN);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(enabled(IDC_DISALLOW));
}

}  // namespace
}  // namespace gv::test

// The list of set restrictions against an independently transcribed golden list, and its file.
#include <gtest/gtest.h>
#include <windows.h>

#include "base/Strings.h"
#include "config/engine/PageTables.h"
#include "config/engine/RestrictionList.h"
#include "tests/TestFiles.h"

namespace gv {
namespace {

// Each row names the page node, the record field that turns it on, and the exact line the list
// must hold, which is the node path, a backslash and the caption.
struct Golden {
    int node;
    const wchar_t* field;
    const wchar_t* row;
};

// Every row, in the order the list shows them.
const Golden kGolden[] = {
    {1, L"DAddFavorite", L"Internet Explorer settings\\Favorities\\Disable \"Add-Favorite dialog\" "},
    {1, L"DAddSubscriptions", L"Internet Explorer settings\\Favorities\\Disable \"Make available offline\" option on \"Add-Favorite\" dialog "},
    {2, L"DFileMenu", L"Internet Explorer settings\\Menu options\\Disable the \"File\" item of the main menu"},
    {2, L"DFileOpen", L"Internet Explorer settings\\Menu options\\Disable the \"Open\" item of the \"File-menu"},
    {2, L"DFileNew", L"Internet Explorer settings\\Menu options\\Disable the \"New\" item of the \"File-menu\" "},
    {2, L"DSaveAs", L"Internet Explorer settings\\Menu options\\Disable the \"Save As\" item of the \"File-menu\" "},
    {2, L"DClose", L"Internet Explorer settings\\Menu options\\Disable the \"Close\" item of the \"File-menu\" "},
    {2, L"DTheaterMode", L"Internet Explorer settings\\Menu options\\Disable the \"Theater Mode\" item of the \"View-menu\" "},
    {2, L"DViewSource", L"Internet Explorer settings\\Menu options\\Disable the \"View Source\" item of the \"View-menu\""},
    {2, L"DOptions", L"Internet Explorer settings\\Menu options\\Disable the \"Internet Options\" item of \"Tools-menu\" "},
    {2, L"DLinks", L"Internet Explorer settings\\Menu options\\Disable the \"Show Related Links\" item of \"Tools-menu\" "},
    {2, L"DMailNews", L"Internet Explorer settings\\Menu options\\Disable the \"Mail and News\" item of \"Tools-menu\""},
    {2, L"DWindowsUpdate", L"Internet Explorer settings\\Menu options\\Disable the \"Windows update\" item of \"Tools-menu\" "},
    {2, L"DHelpMenu", L"Internet Explorer settings\\Menu options\\Disable the \"Help\" item of main menu "},
    {2, L"DForNescape", L"Internet Explorer settings\\Menu options\\Disable the \"ForNetscapeUsers\" menu item "},
    {2, L"DSendFeed", L"Internet Explorer settings\\Menu options\\Disable the \"SendFeedback\" menu item "},
    {2, L"DTipDay", L"Internet Explorer settings\\Menu options\\Disable the \"TipOfTheDay\" menu item "},
    {2, L"DTour", L"Internet Explorer settings\\Menu options\\Disable the \"Tour\" menu item "},
    {9, L"DGeneralTab", L"Internet Explorer settings\\IE Option Tabs\\General tab\\Disable the \"General\" Tab on the \"Internet Options\""},
    {9, L"DHomepage", L"Internet Explorer settings\\IE Option Tabs\\General tab\\Disable the \"Homepage\" option"},
    {9, L"DSettings", L"Internet Explorer settings\\IE Option Tabs\\General tab\\Disable the \"Settings\" option"},
    {9, L"DHistory", L"Internet Explorer settings\\IE Option Tabs\\General tab\\Disable the \"History\" option"},
    {9, L"DAccessibility", L"Internet Explorer settings\\IE Option Tabs\\General tab\\Disable the \"Accessibility\" option"},
    {9, L"DColors", L"Internet Explorer settings\\IE Option Tabs\\General tab\\Disable the \"Colors\" option"},
    {9, L"DFonts", L"Internet Explorer settings\\IE Option Tabs\\General tab\\Disable the \"Fonts\" option"},
    {9, L"DLanguages", L"Internet Explorer settings\\IE Option Tabs\\General tab\\Disable the \"Languages\" option"},
    {10, L"DSecurityTab", L"Internet Explorer settings\\IE Option Tabs\\Security tab\\Disable the \"Security\" Tab on the \"Internet Options\""},
    {10, L"DSecAddSites", L"Internet Explorer settings\\IE Option Tabs\\Security tab\\Disable the \"Add Sites\" option"},
    {10, L"DSecChangeSettings", L"Internet Explorer settings\\IE Option Tabs\\Security tab\\Disable the \"Change Settings\" option"},
    {12, L"DContentTab", L"Internet Explorer settings\\IE Option Tabs\\Content tab\\Disable the \"Content\" Tab on the \"Internet Options\""},
    {12, L"DProfiles", L"Internet Explorer settings\\IE Option Tabs\\Content tab\\Disable the \"Profiles\" option"},
    {12, L"DCertificates", L"Internet Explorer settings\\IE Option Tabs\\Content tab\\Disable the \"Certificates\" option"},
    {12, L"DRatings", L"Internet Explorer settings\\IE Option Tabs\\Content tab\\Disable the \"Ratings\" option"},
    {12, L"DWallet", L"Internet Explorer settings\\IE Option Tabs\\Content tab\\Disable the \"Wallet\" option"},
    {12, L"DResetWebSettings", L"Internet Explorer settings\\IE Option Tabs\\Content tab\\Disable the \"Reset Web Settings \" option"},
    {13, L"DConnectionsTab", L"Internet Explorer settings\\IE Option Tabs\\Connections tab\\Disable the \"Connections\" Tab on the \"Internet Options\""},
    {13, L"DConnectionSettings", L"Internet Explorer settings\\IE Option Tabs\\Connections tab\\Disable the \"Connection Settings \" option"},
    {14, L"DProgramsTab", L"Internet Explorer settings\\IE Option Tabs\\Programs tab\\Disable the \"Programs\" Tab on the \"Internet Options\""},
    {14, L"DMessaging", L"Internet Explorer settings\\IE Option Tabs\\Programs tab\\Disable the \"Messaging\" option"},
    {14, L"DCalendarContact", L"Internet Explorer settings\\IE Option Tabs\\Programs tab\\Disable the \"Calendar Contact\" option"},
    {14, L"DCheckIfDefault", L"Internet Explorer settings\\IE Option Tabs\\Programs tab\\Disable the \"Check If Default\" option"},
    {15, L"DAdvancedTab", L"Internet Explorer settings\\IE Option Tabs\\Advanced tab\\Disable the \"Advanced\" Tab on the \"Internet Options\""},
    {3, L"DToolbarOptions", L"Internet Explorer settings\\Toolbar options\\Disable the \"Toolbar Options\" - resizing/replacing of Toolbar"},
    {3, L"DisableTB", L"Internet Explorer settings\\Toolbar options\\Disable Tool Bar"},
    {3, L"DisableAB", L"Internet Explorer settings\\Toolbar options\\Disable Address Bar"},
    {3, L"DisableLB", L"Internet Explorer settings\\Toolbar options\\Disable Links Bar"},
    {3, L"TBCustomiz", L"Internet Explorer settings\\Toolbar options\\Disable Toolbar customization"},
    {3, L"BandCustomiz", L"Internet Explorer settings\\Toolbar options\\No adding or removing menu or toolbars"},
    {7, L"DContextMenu", L"Internet Explorer settings\\IE Restrictions\\Disable Context Menu - Disable right-click menu"},
    {7, L"DDownload", L"Internet Explorer settings\\IE Restrictions\\Disable Files Downloading "},
    {7, L"DConWiz", L"Internet Explorer settings\\IE Restrictions\\Disable the Internet Connection Wizard"},
    {7, L"DLocalFiles", L"Internet Explorer settings\\IE Restrictions\\Disable the ability to browse to the local file system "},
    {7, L"KillPopups", L"Internet Explorer settings\\IE Restrictions\\Kill pop-up windows"},
    {7, L"DFormAuto", L"Internet Explorer settings\\IE Restrictions\\Disable Form Autocomplete"},
    {7, L"DPassAuto", L"Internet Explorer settings\\IE Restrictions\\Disable Password Autocomplete"},
};

// Every page node with a fresh record.
void freshRecords(OptionTree& tree) {
    // Each table's own newRecord fills its node, so every page node gets a record of the matching
    // type.
    for (const auto& t : OptionPageTables()) tree.nodeAt(t.node)->setData(t.newRecord());
}

void set(OptionTree& tree, int node, const wchar_t* field, bool on) {
    // The table is found through PageKindAt, so the node index must be a page node. A failing
    // ASSERT here returns only from this helper, and the test goes on.
    const PageTable* table = FindPageTable(PageKindAt(node));
    ASSERT_TRUE(table);
    const PageField* f = FindPageField(*table, field);
    ASSERT_TRUE(f) << field;
    TNodeRecord& r = *tree.nodeAt(node)->data();
    // Flag fields take the value as given. Text fields take "no" for on and "yes" for off, since
    // the list counts a text field only when it is exactly "no".
    if (f->kind == FieldKind::Flag) *f->flag(r) = on;
    else *f->text(r) = on ? L"no" : L"yes";
}

TEST(RestrictionList, EverySetRestrictionGivesItsRowInTheFixedOrder) {
    OptionTree tree;
    freshRecords(tree);
    // Fresh records set nothing, so the list is empty.
    EXPECT_TRUE(FillRestrictionList(tree).empty());
    for (const auto& g : kGolden) set(tree, g.node, g.field, true);
    // Fields without a row of their own: the privacy tab, the buttons, node 13's wizard box.
    set(tree, kPrivacyTabNode, L"DPrivacyTab", true);
    set(tree, kConnectionsTabNode, L"DConnectionWizard", true);
    // Neither the button array nor a screen text of "no" may add a row, because the expected list
    // below holds only the golden rows.
    tree.nodeAt(kToolbarOptionsNode)->dataAs<TToolbarTabInfo>()->Buttons.fill(true);
    tree.nodeAt(kScreenOptionsNode)->dataAs<TScreenTabInfo>()->IEAddTitle = L"no";
    std::vector<std::wstring> expected;
    for (const auto& g : kGolden) expected.push_back(g.row);
    // There are fifty-five golden rows.
    ASSERT_EQ(expected.size(), 55u);
    // The order is the list's own, not node order: the rows for nodes 3 and 7 come after node 15.
    EXPECT_EQ(FillRestrictionList(tree), expected);

    // Each row alone.
    for (const auto& g : kGolden) {
        // SCOPED_TRACE names the field, so a failure in the loop points at its row.
        SCOPED_TRACE(g.field);
        OptionTree one;
        freshRecords(one);
        set(one, g.node, g.field, true);
        // Each field turned on alone must give exactly its own row and nothing else.
        EXPECT_EQ(FillRestrictionList(one), std::vector<std::wstring>{g.row});
    }
}

TEST(RestrictionList, FormAutoCompleteRowsNeedExactlyNoAndMissingRecordsGiveNoRows) {
    OptionTree tree;
    freshRecords(tree);
    auto& r = *tree.nodeAt(kIERestrictionsNode)->dataAs<TIERestrTabInfo>();
    // Only an exact "no" counts: "yes", "No", the empty string and "no " with a trailing space all
    // give no row.
    for (const wchar_t* text : {L"yes", L"No", L"", L"no "}) {
        r.DFormAuto = text;
        EXPECT_TRUE(FillRestrictionList(tree).empty()) << text;
    }
    r.DFormAuto = L"no";
    EXPECT_EQ(FillRestrictionList(tree), std::vector<std::wstring>{L"Internet Explorer settings\\IE Restrictions\\Disable Form Autocomplete"});
    OptionTree bare;
    // A tree whose nodes hold no records gives an empty list.
    EXPECT_TRUE(FillRestrictionList(bare).empty());
    // NodePath joins the captions from the root down with backslashes. An index past the tree
    // gives an empty string.
    EXPECT_EQ(NodePath(tree, kGeneralTabNode), L"Internet Explorer settings\\IE Option Tabs\\General tab");
    EXPECT_EQ(NodePath(tree, 999), L"");
}

TEST(RestrictionList, TheFileHoldsTheHeaderThenTheRowsWithCrLfAndReplacesAnOldFile) {
    wchar_t temp[MAX_PATH];
    // GetTempPathW returns the folder with a trailing backslash, so the file name is appended
    // directly.
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"gv_restrictions_test.txt";
    // The old file is longer than anything written below, so exact comparisons prove the new file
    // replaces it completely.
    test::writeFile(path, "an older and much longer file that must not show through at the end");
    std::wstring error;
    ASSERT_TRUE(WriteRestrictionFile(path, L"14.12.2026 10:00:00", L"bob", {}, error));
    // The header is the date line, the user line ending in " :", and a blank line, each ended by
    // CRLF. An empty list writes only the header.
    EXPECT_EQ(test::fileText(path), "14.12.2026 10:00:00\r\nList of Set restrictions for user bob :\r\n\r\n");
    ASSERT_TRUE(WriteRestrictionFile(path, L"d", L".Default", {L"A\\B\\Disable Tool Bar", L"A\\C\\x "}, error));
    // Each row is followed by CRLF, and trailing spaces in rows are kept.
    EXPECT_EQ(test::fileText(path), "d\r\nList of Set restrictions for user .Default :\r\n\r\nA\\B\\Disable Tool Bar\r\nA\\C\\x \r\n");

    // A user name the code page cannot hold would be written as "?": refused by name, nothing written.
    const std::wstring user = L"\x0418\x0432\x0430\x043d";
    // The check runs only where the system code page cannot hold the name exactly; elsewhere there
    // is nothing to test.
    if (!tryToAnsiExact(user)) {
        EXPECT_FALSE(WriteRestrictionFile(path, L"d", user, {L"A\\B\\Disable Tool Bar"}, error));
        EXPECT_EQ(error, L"Cannot write file \"" + path + L"\": the entry 'List of Set restrictions for user " + user +
                             L" :' has characters that the system's code page can not hold !");
        // The refused write leaves the previous file exactly as it was.
        EXPECT_EQ(test::fileText(path), "d\r\nList of Set restrictions for user .Default :\r\n\r\nA\\B\\Disable Tool Bar\r\nA\\C\\x \r\n");
    }
    // The locale's date and time may hold what the code page lacks (a Korean afternoon marker in
    // Hangul): that line loses it, and the list is saved all the same.
    const std::wstring date = L"2026-12-14 \xc624\xd6c4 3:00:00";
    if (!tryToAnsiExact(date)) {
        ASSERT_TRUE(WriteRestrictionFile(path, date, L"bob", {L"A\\B\\Disable Tool Bar"}, error)) << error;
        // Only the date line loses the characters, through toAnsi's lossy conversion. The header
        // text and rows are unaffected.
        EXPECT_EQ(test::fileText(path), toAnsi(date) + "\r\nList of Set restrictions for user bob :\r\n\r\nA\\B\\Disable Tool Bar\r\n");
    }
    // The temporary file is removed before the failing case below.
    DeleteFileW(path.c_str());
    const std::wstring nowhere = std::wstring(temp) + L"gv-no-such-folder\\list.txt";
    EXPECT_FALSE(WriteRestrictionFile(nowhere, L"d", L"bob", {}, error));
    // rfind at position 0 tests that the error starts with the quoted path. Whatever text follows
    // the ". " is not checked.
    EXPECT_EQ(error.rfind(L"Cannot create file \"" + nowhere + L"\". ", 0), 0u) << error;
}

}  // namespace
}  // namespace gv

// The browser-setting pages in this process under Xvfb: each page shows its record and stores it
// back unchanged, each control moves exactly its own field, captions are those of an independent
// list, setting controls from code is never an edit, and a screenshot of every page is kept.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "config/engine/PageTables.h"
#include "config/ui/OptFrame.h"
#include "config/ui/pages/OptionPagesRes.h"
#include "platform/FileDialogs.h"

namespace gv {
namespace {

using test::pumpFor;

// Control name and caption of every row, top to bottom, as the pages must show them.
const std::map<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>> kShownRows = {
    {L"TFavorities", {
        {L"DAddFavorite", L"Disable \"Add-Favorite dialog\""},
        {L"DAddSubscriptions", L"Disable \"Make available offline\" option on \"Add-Favorite\" dialog "},
    }},
    {L"TIEFileMenu", {
        {L"DFileMenu", L"Disable the \"File\" item of the main menu "},
        {L"DFileOpen", L"Disable the \"Open\" item of the \"File-menu\""},
        {L"DFileNew", L"Disable the \"New\" item of the \"File-menu\""},
        {L"DSaveAs", L"Disable the \"Save As\" item of the \"File-menu\""},
        {L"DClose", L"Disable the \"Close\" item of the \"File-menu\""},
        {L"DTheaterMode", L"Disable the \"Theater Mode\" item of the \"View-menu\""},
        {L"DViewSource", L"Disable the \"View Source\" item of the \"View-menu\""},
        {L"DMailNews", L"Disable the \"Mail and News\" item of \"Tools-menu\""},
        {L"DWindowsUpdate", L"Disable the \"Windows Update\" item of \"Tools-menu\""},
        {L"DLinks", L"Disable the \"Show Related Links\" item of \"Tools-menu\""},
        {L"DOptions", L"Disable the \"Internet Options\" item of \"Tools-menu\""},
        {L"DHelpMenu", L"Disable the \"Help\" item of the main menu "},
        {L"DForNescape", L"Disable the \"For Netscape Users\" item of \"Help-menu\""},
        {L"DSendFeed", L"Disable the \"Send Feedback\" item of \"Help-menu\""},
        {L"DTipDay", L"Disable the \"Tip of the Day\" item of \"Help-menu\""},
        {L"DTour", L"Disable the \"Tour\" (Tutorial) item of \"Help-menu\""},
    }},
    {L"TToolBarFrame", {
        {L"DisableTB", L"Disable Tool Bar"},
        {L"DisableAB", L"Disable Address Bar"},
        {L"DisableLB", L"Disable Links Bar"},
        {L"BandCustomiz", L"No adding or removing menu or toolbars"},
        {L"TBCustomiz", L"Disable Toolbar customization"},
        {L"DToolbarOptions", L"Disable the \"Toolbar Options\" - resizing/replacing of Toolbar"},
        {L"ToolBarBtns", L"Remove Selected Internet Explorer Toolbar Buttons"},
    }},
    {L"TIERestrictions", {
        {L"KillPopups", L"Kill pop-up windows"},
        {L"DDownload", L"Disable Files Downloading "},
        {L"DContextMenu", L"Disable Context Menu - Disable right-click menu"},
        {L"DLocalFiles", L"Disable the ability to browse to the local file system "},
        {L"DFormAuto", L"Disable Form Autocomplete"},
        {L"DPassAuto", L"Disable Password Autocomplete"},
        {L"DConWiz", L"Disable the Internet Connection Wizard"},
    }},
    {L"TGeneralTab", {
        {L"DGeneralTab", L"Disable the \"General\" Tab on the \"Internet Options\""},
        {L"DHomepage", L"Disable the \"Homepage\" option"},
        {L"DSettings", L"Disable the \"Settings\" option"},
        {L"DHistory", L"Disable the \"History\" option"},
        {L"DAccessibility", L"Disable the \"Accessibility\" option"},
        {L"DColors", L"Disable the \"Colors\" option"},
        {L"DFonts", L"Disable the \"Fonts\" option"},
        {L"DLanguages", L"Disable the \"Languages\" option"},
    }},
    {L"TSecurityTab", {
        {L"DSecurityTab", L"Disable the \"Security\" Tab on the \"Internet Options\""},
        {L"DSecAddSites", L"Disable the \"Add Sites\" option"},
        {L"DSecChangeSettings", L"Disable the \"Change Settings\" option"},
    }},
    {L"TPrivacyTabFrame", {
        {L"DPrivacyTab", L"Disable the \"Privacy\" Tab on the \"Internet Options\""},
        {L"DSettings", L"Disable modify the \"Privacy settings\""},
    }},
    {L"TContentTab", {
        {L"DContentTab", L"Disable the \"Content\" Tab on the \"Internet Options\""},
        {L"DProfiles", L"Disable the \"Profiles\" option"},
        {L"DCertificates", L"Disable the \"Certificates\" option"},
        {L"DRatings", L"Disable the \"Ratings\" option"},
        {L"DWallet", L"Disable the \"Wallet\" option"},
        {L"DResetWebSettings", L"Disable the \"Reset Web Settings \" option"},
    }},
    {L"TConnectionsTab", {
        {L"DConnectionsTab", L"Disable the \"Connections\" Tab on the \"Internet Options\""},
        {L"DConnectionWizard", L"Disable the \"Connection Wizard\" option"},
        {L"DConnectionSettings", L"Disable the \"Connection Settings \" option"},
    }},
    {L"TProgramsTab", {
        {L"DProgramsTab", L"Disable the \"Programs\" Tab on the \"Internet Options\""},
        {L"DMessaging", L"Disable the \"Messaging\" option"},
        {L"DCalendarContact", L"Disable the \"Calendar Contact\" option"},
        {L"DCheckIfDefault", L"Disable the \"Check If Default\" option"},
    }},
    {L"TAdvancedTab", {
        {L"DAdvancedTab", L"Disable the \"Advanced\" Tab on the \"Internet Options\""},
    }},
    {L"TScreenTab", {
        {L"IEAddAnimatedBmp", L"Replace big animated Bitmap"},
        {L"IEAddSmallAnimatedBmp", L"Replace small animated Bitmap"},
        {L"IEAddBigBitmap", L"Replace Animated bitmap with fixed bitmap (Big)"},
        {L"IEAddSmallBitmap", L"Replace Animated bitmap with fixed bitmap (Small)"},
        {L"IEAddSkin", L"Set Toolbar-background Bitmap"},
        {L"IEAddTitle", L"Set windows Caption"},
    }},
    {L"TDirectoriesTab", {
        {L"SetCacheDirectory", L"Set Cache Directory"},
        {L"SetHistoryDirectory", L"Set History Directory"},
        {L"SetFavoritesDirectory", L"Set Favorites Directory"},
        {L"SetCookiesDirectory", L"Set Cookies Directory"},
        {L"SetDownloadDirectory", L"Set Download Directory"},
        {L"SetSaveDirectory", L"Set Save Directory"},
    }},
    {L"TPagesTab", {
        {L"SetStartPage", L"Set Start Page"},
        {L"SetNavigationCanceled", L"Set Navigation Canceled"},
        {L"SetNavigationFailure", L"Set Navigation Failure"},
        {L"SetPostNotCached", L"Set Post Not Cached"},
        {L"SetOfflineInformation", L"Set Offline Information"},
    }},
};

// A copy of every field of a record, by control name, to compare records of any page.
struct Snapshot {
    // Control name to value: a flag is stored as "1" or "0" and a text as it is, so records of any
    // page compare as plain string maps.
    std::map<std::wstring, std::wstring> values;
    // The defaulted comparison compares the maps, so two snapshots are equal only when they hold
    // the same names with the same values.
    bool operator==(const Snapshot&) const = default;
};

// Reads each field through the page table's accessors rather than the record's members, so one
// function serves every page; a flag set on field 3 becomes values["<its name>"] == "1".
Snapshot snapshot(const PageTable& table, TNodeRecord& r) {
    Snapshot s;
    for (const auto& f : table.fields)
        s.values[f.name] = f.kind == FieldKind::Flag ? (*f.flag(r) ? L"1" : L"0") : *f.text(r);
    // Toolbar buttons are not table fields; without this a button mark that moved would go unseen
    // by every comparison below.
    if (auto* tb = dynamic_cast<TToolbarTabInfo*>(&r))
        for (std::size_t i = 0; i < kToolbarButtonCount; ++i) s.values[kToolbarButtonValueNames[i]] = tb->Buttons[i] ? L"1" : L"0";
    return s;
}

// A distinct pattern: flags on for odd field numbers, texts named after their field (the form
// auto-complete texts "no" or "yes", the only texts their box can give back).
void fillPattern(const PageTable& table, TNodeRecord& r) {
    // Gives neighbouring fields different values, so a control wired to the wrong field shows up
    // as a change in a field that was not edited.
    for (const auto& f : table.fields) {
        // Field 3 gets true and field 4 false; a check-box text gets "no" for odd and "yes" for
        // even numbers, so both check states are shown across fields.
        if (f.kind == FieldKind::Flag) *f.flag(r) = f.field % 2 == 1;
        else if (f.edit == EditKind::CheckBox) *f.text(r) = f.field % 2 == 1 ? L"no" : L"yes";
        else *f.text(r) = std::wstring(L"C:\\pattern\\") + f.name + L".bmp";
    }
    // Buttons 0, 3, 6 and so on are marked, the rest are cleared.
    if (auto* tb = dynamic_cast<TToolbarTabInfo*>(&r))
        for (std::size_t i = 0; i < kToolbarButtonCount; ++i) tb->Buttons[i] = i % 3 == 0;
}

// Holds one host window and one option tree for each test; show() replaces the page under the
// host, while the records stay in the tree across pages.
class OptionPagesTest : public ::testing::Test {
protected:
    // Window set-up is done once per suite, not for each test.
    static void SetUpTestSuite() { test::initWindowTestSuite(); }
    void SetUp() override {
        // The page is sized to this window's client area, and the screenshots are taken of this
        // window.
        host = CreateWindowExW(0, L"STATIC", L"Page", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 480, 560,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(host);
        // Every page's node gets a fresh record, so each test starts from new records and not from
        // another test's edits.
        for (const auto& t : OptionPageTables()) tree.nodeAt(t.node)->setData(t.newRecord());
    }
    void TearDown() override {
        // Clears the dialog hooks so that a picker answer set by one test cannot answer a later
        // one.
        SetFileDialogHook(nullptr);
        SetFolderDialogHook(nullptr);
        // The page is released while its host window still exists.
        page.reset();
        DestroyWindow(host);
    }

    // Shows the page of `kind` on its node, as the main window does.
    void show(PageKind kind) {
        // The previous page goes first, so only the new page's body is under the host when
        // controls are looked up.
        page.reset();
        const PageTable* t = FindPageTable(kind);
        page = CreatePage(kind);
        ASSERT_TRUE(page->create(host, GetModuleHandleW(nullptr), page->bodyTemplate()));
        // Counts every change the page reports as an edit; tests compare the count before and
        // after an action.
        page->onEdited = [this] { ++edits; };
        RECT r{};
        GetClientRect(host, &r);
        SetWindowPos(page->hwnd(), nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER);
        page->beginDescriptionUpdate();
        page->InitPage(tree.nodeAt(t->node), nullptr);
        ShowWindow(page->hwnd(), SW_SHOW);
        // Lets pending messages be handled, so the controls are settled before the test reads
        // them.
        pumpFor(20);
    }
    TNodeRecord& record(PageKind kind) { return *tree.nodeAt(FindPageTable(kind)->node)->data(); }
    // A field's control id is IDC_FIELD plus its field number; labels and browse buttons use
    // IDC_FIELDLABEL and IDC_FIELDBROWSE with the same offset.
    HWND field(const PageField& f) { return GetDlgItem(page->body(), IDC_FIELD + f.field); }
    // What the administrator does to a control: a click on a box, a new text in an edit.
    void edit(const PageField& f) {
        // A check box is clicked, which toggles it; an edit gets "x" appended, so its text always
        // differs from the loaded one.
        if (f.edit == EditKind::CheckBox) SendMessageW(field(f), BM_CLICK, 0, 0);
        else SetWindowTextW(field(f), (windowText(field(f)) + L"x").c_str());
    }
    HWND list() { return GetDlgItem(page->body(), IDC_BTNLISTVIEW); }

    HWND host = nullptr;
    OptionTree tree;
    std::unique_ptr<TOptFrame> page;
    int edits = 0;
};

// For every page: load the pattern, check that showing it is no edit and that every control shows
// its field, store it back unchanged, then edit each control in turn and check that only its own
// field moved.
TEST_F(OptionPagesTest, EveryPageShowsItsRecordStoresItBackAndEachControlMovesOnlyItsField) {
    for (const auto& table : OptionPageTables()) {
        SCOPED_TRACE(PageClassName(table.kind));
        fillPattern(table, record(table.kind));
        const Snapshot loaded = snapshot(table, record(table.kind));
        edits = 0;
        show(table.kind);
        EXPECT_EQ(edits, 0) << "showing a page is no edit";
        for (const auto& f : table.fields) {
            // A box must be checked for a flag stored as "1" and for a text stored as "no".
            if (f.edit != EditKind::CheckBox) EXPECT_EQ(windowText(field(f)), *f.text(record(table.kind))) << f.name;
            else EXPECT_EQ(SendMessageW(field(f), BM_GETCHECK, 0, 0) == BST_CHECKED, loaded.values.at(f.name) == L"1" ||
                                                                                         loaded.values.at(f.name) == L"no")
                << f.name;
        }
        // Storing a page that nobody touched must give back exactly the record it loaded.
        page->StorePage();
        EXPECT_EQ(snapshot(table, record(table.kind)), loaded);

        for (const auto& f : table.fields) {
            const int before = edits;
            edit(f);
            EXPECT_GT(edits, before) << f.name;
            page->StorePage();
            Snapshot changed = snapshot(table, record(table.kind));
            // The edited field must differ; once it is set back to the loaded value, every other
            // field must still equal the loaded snapshot.
            EXPECT_NE(changed.values[f.name], loaded.values.at(f.name)) << f.name;
            changed.values[f.name] = loaded.values.at(f.name);
            EXPECT_EQ(changed, loaded) << f.name << " moved another field";
            // The record is refilled with the pattern and loaded again, so the next field starts
            // from the same state; silently keeps these loads from being counted as edits.
            page->silently([&] { page->LoadPage(); });
            fillPattern(table, record(table.kind));
            page->silently([&] { page->LoadPage(); });
        }
        std::wstring name = PageClassName(table.kind);
        // One bitmap for each page, named after the page's class, goes to the artifact folder.
        test::saveWindowBitmap(host, test::artifactFolder() + L"\\page-" + name + L".bmp");
    }
}

// Checks each page's captions and their order against kShownRows, which is written out by hand and
// not taken from the page tables.
TEST_F(OptionPagesTest, CaptionsAndOrderAreThoseOfTheIndependentList) {
    // Every page table must have its own expected list, and no list may be left over.
    ASSERT_EQ(kShownRows.size(), OptionPageTables().size());
    for (const auto& table : OptionPageTables()) {
        const std::wstring name = PageClassName(table.kind);
        SCOPED_TRACE(name);
        show(table.kind);
        // Check boxes and labels carry the captions; the body lists them in tab (creation) order.
        std::vector<std::pair<int, std::wstring>> shown;
        // Walks the body's children in sibling order, which the test takes as creation order, so
        // the rows are collected top to bottom.
        for (HWND c = GetWindow(page->body(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const int id = GetDlgCtrlID(c);
            // Ids between IDC_FIELDLABEL and IDC_FIELDBROWSE are labels; ids between IDC_FIELD and
            // IDC_FIELDLABEL count only when they are auto check boxes, so text edits in that
            // range are skipped.
            if (id > IDC_FIELDLABEL && id < IDC_FIELDBROWSE) shown.push_back({id - IDC_FIELDLABEL, windowText(c)});
            else if (id > IDC_FIELD && id < IDC_FIELDLABEL && (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
                shown.push_back({id - IDC_FIELD, windowText(c)});
        }
        const auto& expected = kShownRows.at(name);
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(shown[i].second, expected[i].second) << i;
            // The row at position i must belong to the field that kShownRows names at i, matched
            // through its field number.
            EXPECT_EQ(shown[i].first, FindPageField(table, expected[i].first)->field) << expected[i].first;
        }
    }
}

// Runs with the box on and off; button 3 is marked both times, and the list must keep that mark
// even while it is disabled.
TEST_F(OptionPagesTest, TheButtonListIsEnabledExactlyWithItsBoxAndKeepsItsMarksWhileDisabled) {
    auto& r = static_cast<TToolbarTabInfo&>(record(PageKind::ToolBar));
    const PageTable& table = *FindPageTable(PageKind::ToolBar);
    const PageField& box = *FindPageField(table, L"ToolBarBtns");
    for (bool on : {true, false}) {
        r.ToolBarBtns = on;
        r.Buttons = {};
        r.Buttons[3] = true;
        edits = 0;
        show(PageKind::ToolBar);
        // The list is enabled exactly when ToolBarBtns is set, and setting it up is no edit.
        EXPECT_EQ(IsWindowEnabled(list()) != FALSE, on);
        EXPECT_EQ(edits, 0);
        // There are 22 buttons; the last one, index 21, is captioned PrintPreview.
        ASSERT_EQ(ListView_GetItemCount(list()), 22);
        EXPECT_EQ(windowText(field(box)), L"Remove Selected Internet Explorer Toolbar Buttons");
        wchar_t caption[32] = {};
        ListView_GetItemText(list(), 21, 0, caption, 32);
        EXPECT_STREQ(caption, L"PrintPreview");
        EXPECT_TRUE(ListView_GetCheckState(list(), 3));
    }
    // A click on the box enables the list; a mark set while it is enabled stays through the
    // second click, which disables it, and is stored.
    SendMessageW(field(box), BM_CLICK, 0, 0);
    // The loop ended with the box off, so this first click turns it on and enables the list.
    EXPECT_TRUE(IsWindowEnabled(list()));
    const int before = edits;
    // A mark is set on button 21 while the list is enabled; the next click turns the box off and
    // disables the list.
    ListView_SetCheckState(list(), 21, TRUE);
    EXPECT_GT(edits, before) << "a changed mark is an edit";
    SendMessageW(field(box), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(list()));
    page->StorePage();
    // Both marks are stored although the list is disabled, and button 0 stays unmarked.
    EXPECT_FALSE(r.ToolBarBtns);
    EXPECT_TRUE(r.Buttons[3]);
    EXPECT_TRUE(r.Buttons[21]);
    EXPECT_FALSE(r.Buttons[0]);
}

// Only the exact text "no" checks the box; an unchecked box stores "yes", so "No" and "" come back
// as "yes".
TEST_F(OptionPagesTest, FormAutoCompleteIsCheckedOnlyForLowerCaseNoAndStoresYesOrNo) {
    auto& r = static_cast<TIERestrTabInfo&>(record(PageKind::IERestrictions));
    const PageTable& table = *FindPageTable(PageKind::IERestrictions);
    const PageField& form = *FindPageField(table, L"DFormAuto");
    for (const auto& [text, checked, stored] : std::vector<std::tuple<std::wstring, bool, std::wstring>>{
             {L"no", true, L"no"}, {L"No", false, L"yes"}, {L"", false, L"yes"}, {L"yes", false, L"yes"}}) {
        r.DFormAuto = text;
        show(PageKind::IERestrictions);
        EXPECT_EQ(SendMessageW(field(form), BM_GETCHECK, 0, 0) == BST_CHECKED, checked) << text;
        page->StorePage();
        EXPECT_EQ(r.DFormAuto, stored) << text;
    }
}

// Checking DConWiz on the restrictions page also sets DConnectionWizard, and clearing
// DConnectionWizard on the connections page clears DConWiz as well.
TEST_F(OptionPagesTest, TheTwoConnectionWizardBoxesFollowEachOtherWhenAPageIsStored) {
    auto& restr = static_cast<TIERestrTabInfo&>(record(PageKind::IERestrictions));
    auto& conn = static_cast<TConnectionsTabInfo&>(record(PageKind::ConnectionsTab));
    show(PageKind::IERestrictions);
    edit(*FindPageField(*FindPageTable(PageKind::IERestrictions), L"DConWiz"));
    page->StorePage();
    EXPECT_TRUE(restr.DConWiz);
    EXPECT_TRUE(conn.DConnectionWizard);
    show(PageKind::ConnectionsTab);
    const PageField& wizard = *FindPageField(*FindPageTable(PageKind::ConnectionsTab), L"DConnectionWizard");
    EXPECT_EQ(SendMessageW(field(wizard), BM_GETCHECK, 0, 0), BST_CHECKED);
    edit(wizard);
    page->StorePage();
    EXPECT_FALSE(conn.DConnectionWizard);
    EXPECT_FALSE(restr.DConWiz);
}

// File-name edits drop surrounding quotes and outer blanks, while the directory edits and the
// window title keep them.
TEST_F(OptionPagesTest, FileNameEditsLoseQuotesAndOuterBlanksFoldersAndTitleKeepThem) {
    auto& pages = static_cast<TPagesTabInfo&>(record(PageKind::Pages));
    // The quoted start page must show without its quotes, and the cleaning must not count as an
    // edit.
    pages.SetStartPage = L"\"C:\\start page.htm\"";
    edits = 0;
    show(PageKind::Pages);
    const PageField& start = *FindPageField(*FindPageTable(PageKind::Pages), L"SetStartPage");
    EXPECT_EQ(windowText(field(start)), L"C:\\start page.htm");
    EXPECT_EQ(edits, 0) << "the loaded text is cleaned without an edit";
    page->StorePage();
    EXPECT_EQ(pages.SetStartPage, L"C:\\start page.htm");

    // Typed: a blank at the end goes at once, one between two characters stays.
    HWND e = field(start);
    SetWindowTextW(e, L"");
    // The blank typed after "ab" sits at the end, so it is dropped at once and the text stays
    // "ab".
    for (wchar_t c : std::wstring(L"ab ")) SendMessageW(e, WM_CHAR, c, 0);
    EXPECT_EQ(windowText(e), L"ab");
    // The caret is placed between "a" and "b", so the blank typed there is inside the text and
    // stays.
    SendMessageW(e, EM_SETSEL, 1, 1);
    SendMessageW(e, WM_CHAR, L' ', 0);
    EXPECT_EQ(windowText(e), L"a b");
    SendMessageW(e, WM_CHAR, L'c', 0);
    // "c" lands after the kept blank, which shows the caret was not moved by the cleaning.
    EXPECT_EQ(windowText(e), L"a cb") << "the caret stays where the administrator types";
    EXPECT_GT(edits, 0);
    // Pasted with quotes.
    SetWindowTextW(e, L"\"C:\\pasted.htm\"");
    // Quotes in text set all at once, as a paste would set it, are removed as well.
    EXPECT_EQ(windowText(e), L"C:\\pasted.htm");

    auto& dirs = static_cast<TDirectoriesTabInfo&>(record(PageKind::Directories));
    // A directory keeps its quotes and inner blanks through loading and storing.
    dirs.SetCacheDirectory = L"\" C:\\cache \"";
    show(PageKind::Directories);
    page->StorePage();
    EXPECT_EQ(dirs.SetCacheDirectory, L"\" C:\\cache \"");

    auto& screen = static_cast<TScreenTabInfo&>(record(PageKind::Screen));
    // The leading and trailing blanks of the title survive a store.
    screen.IEAddTitle = L"  Title ";
    show(PageKind::Screen);
    page->StorePage();
    EXPECT_EQ(screen.IEAddTitle, L"  Title ");
}

// The hooks answer in place of the file and folder pickers; the file picker must be an open dialog
// with the all-files filter.
TEST_F(OptionPagesTest, BrowseButtonsPutThePickedPathIntoTheirEditAsAnEdit) {
    SetFileDialogHook([](const FileDialogRequest& r) {
        EXPECT_FALSE(r.save);
        EXPECT_EQ(r.filter, L"All files (*.*)|*.*");
        return std::optional<std::wstring>(L"C:\\Pictures\\logo.bmp");
    });
    SetFolderDialogHook([](HWND) { return std::optional<std::wstring>(L"D:\\Cache"); });
    show(PageKind::Screen);
    edits = 0;
    // The browse button of field 1 on the screen page writes the picked file into field 1's edit,
    // and this counts as an edit.
    SendMessageW(GetDlgItem(page->body(), IDC_FIELDBROWSE + 1), BM_CLICK, 0, 0);
    EXPECT_EQ(windowText(GetDlgItem(page->body(), IDC_FIELD + 1)), L"C:\\Pictures\\logo.bmp");
    EXPECT_GT(edits, 0);
    // Field 6 on the screen page has no browse button.
    EXPECT_FALSE(GetDlgItem(page->body(), IDC_FIELDBROWSE + 6)) << "the window title has no browse button";
    show(PageKind::Directories);
    // Field 5 of the directories page is the download directory; the folder picked for it is
    // stored.
    SendMessageW(GetDlgItem(page->body(), IDC_FIELDBROWSE + 5), BM_CLICK, 0, 0);
    page->StorePage();
    EXPECT_EQ(static_cast<TDirectoriesTabInfo&>(record(PageKind::Directories)).SetDownloadDirectory, L"D:\\Cache");
    // A cancelled picker changes nothing.
    SetFolderDialogHook([](HWND) { return std::optional<std::wstring>(); });
    // The directories page is still shown; its field 1 browse button now gets an empty answer from
    // the folder hook, and no edit may be reported.
    edits = 0;
    SendMessageW(GetDlgItem(page->body(), IDC_FIELDBROWSE + 1), BM_CLICK, 0, 0);
    EXPECT_EQ(edits, 0);
}

}  // namespace
}  // namespace gv

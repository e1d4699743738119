// ApplyAll against a hand-written table of where each record field must land in the registry.
#include <algorithm>
#include <functional>
#include <tuple>

#include "EngineFixture.h"

using namespace gv;
using namespace gvtest::keys;

namespace {

// Every page node with a fresh record, as loading gives a user who has nothing set.
void freshRecords(OptionTree& tree) {
    tree.nodeAt(kFavoritiesNode)->setData(std::make_unique<TFavoritiesInfo>());
    tree.nodeAt(kMenuOptionsNode)->setData(std::make_unique<TFileMenuInfo>());
    tree.nodeAt(kToolbarOptionsNode)->setData(std::make_unique<TToolbarTabInfo>());
    tree.nodeAt(kScreenOptionsNode)->setData(std::make_unique<TScreenTabInfo>());
    tree.nodeAt(kDirectoriesNode)->setData(std::make_unique<TDirectoriesTabInfo>());
    tree.nodeAt(kPagesNode)->setData(std::make_unique<TPagesTabInfo>());
    tree.nodeAt(kIERestrictionsNode)->setData(std::make_unique<TIERestrTabInfo>());
    tree.nodeAt(kGeneralTabNode)->setData(std::make_unique<TGeneralTabInfo>());
    tree.nodeAt(kSecurityTabNode)->setData(std::make_unique<TSecurityTabInfo>());
    tree.nodeAt(kPrivacyTabNode)->setData(std::make_unique<TPrivacyTabInfo>());
    tree.nodeAt(kContentTabNode)->setData(std::make_unique<TContentTabInfo>());
    tree.nodeAt(kConnectionsTabNode)->setData(std::make_unique<TConnectionsTabInfo>());
    tree.nodeAt(kProgramsTabNode)->setData(std::make_unique<TProgramsTabInfo>());
    tree.nodeAt(kAdvancedTabNode)->setData(std::make_unique<TAdvancedTabInfo>());
}

template <class T>
T& rec(OptionTree& tree, int node) {
    return *tree.nodeAt(node)->dataAs<T>();
}

// Loading what ApplyAll wrote gives every page record back field for field, so a getter that
// reads a neighbour's value shows even where the round trip of the whole user would hide it.
// The two connection-wizard boxes share one value, of which node 7's choice was written.
void expectLoadsBack(OptionTree& applied) {
    // Node 7's DConWiz and node 13's DConnectionWizard share the one value "Connwiz Admin Lock",
    // and node 7 writes it last. So node 7's box is copied over node 13's before comparing.
    // Example: the DConnectionWizard case sets 13 to true and 7 to false, 0 is written, and both
    // load back false. After the copy, the applied side is false too.
    rec<TConnectionsTabInfo>(applied, 13).DConnectionWizard = rec<TIERestrTabInfo>(applied, 7).DConWiz;
    // LoadAll reads the selected user, which is the fixture's scratch root, into a tree of its
    // own, so nothing is shared with the applied tree.
    OptionTree loaded;
    LoadAll(loaded);
    EXPECT_EQ(rec<TFavoritiesInfo>(loaded, 1), rec<TFavoritiesInfo>(applied, 1));
    EXPECT_EQ(rec<TFileMenuInfo>(loaded, 2), rec<TFileMenuInfo>(applied, 2));
    EXPECT_EQ(rec<TToolbarTabInfo>(loaded, 3), rec<TToolbarTabInfo>(applied, 3));
    EXPECT_EQ(rec<TScreenTabInfo>(loaded, 4), rec<TScreenTabInfo>(applied, 4));
    EXPECT_EQ(rec<TDirectoriesTabInfo>(loaded, 5), rec<TDirectoriesTabInfo>(applied, 5));
    EXPECT_EQ(rec<TPagesTabInfo>(loaded, 6), rec<TPagesTabInfo>(applied, 6));
    EXPECT_EQ(rec<TIERestrTabInfo>(loaded, 7), rec<TIERestrTabInfo>(applied, 7));
    EXPECT_EQ(rec<TGeneralTabInfo>(loaded, 9), rec<TGeneralTabInfo>(applied, 9));
    EXPECT_EQ(rec<TSecurityTabInfo>(loaded, 10), rec<TSecurityTabInfo>(applied, 10));
    EXPECT_EQ(rec<TPrivacyTabInfo>(loaded, 11), rec<TPrivacyTabInfo>(applied, 11));
    EXPECT_EQ(rec<TContentTabInfo>(loaded, 12), rec<TContentTabInfo>(applied, 12));
    EXPECT_EQ(rec<TConnectionsTabInfo>(loaded, 13), rec<TConnectionsTabInfo>(applied, 13));
    EXPECT_EQ(rec<TProgramsTabInfo>(loaded, 14), rec<TProgramsTabInfo>(applied, 14));
    EXPECT_EQ(rec<TAdvancedTabInfo>(loaded, 15), rec<TAdvancedTabInfo>(applied, 15));
}

// One expected registry value: a key path relative to the test user's root, a value name and its
// DWORD.
struct Target {
    std::wstring key;
    std::wstring name;
    DWORD value;
};

// One row of the flag table: the field name for SCOPED_TRACE, a setter that turns on that one
// field in a fresh tree, and every non-zero DWORD the five policy keys must hold afterwards.
struct FlagCase {
    const char* field;
    std::function<void(OptionTree&)> set;
    std::vector<Target> expect;
};

std::vector<FlagCase> flagCases() {
// FLAG stringizes the field for the trace, sets it to true on the record of type T at that node,
// and expects exactly one value of 1.
#define FLAG(T, node, field, key, name) \
    FlagCase{#field, [](OptionTree& t) { rec<T>(t, node).field = true; }, {{key, name, 1}}}
    // The same field name can map to different values on different pages, e.g. DSettings gives
    // "Settings" on node 9 but "Privacy Settings" on node 11. The type and node in each row tell
    // them apart.
    std::vector<FlagCase> c = {
        FLAG(TFavoritiesInfo, 1, DAddFavorite, R, L"NoFavorites"),
        FLAG(TFavoritiesInfo, 1, DAddSubscriptions, IR, L"NoAddingSubScriptions"),
        FLAG(TFileMenuInfo, 2, DFileMenu, EX, L"NoFileMenu"),
        FLAG(TFileMenuInfo, 2, DFileOpen, R, L"NoFileOpen"),
        FLAG(TFileMenuInfo, 2, DFileNew, R, L"NoFileNew"),
        FLAG(TFileMenuInfo, 2, DSaveAs, R, L"NoBrowserSaveAs"),
        FLAG(TFileMenuInfo, 2, DClose, R, L"NoBrowserClose"),
        FLAG(TFileMenuInfo, 2, DTheaterMode, R, L"NoTheaterMode"),
        FLAG(TFileMenuInfo, 2, DViewSource, R, L"NoViewSource"),
        FLAG(TFileMenuInfo, 2, DOptions, R, L"NoBrowserOptions"),
        FLAG(TFileMenuInfo, 2, DMailNews, R, L"RestGoMenu"),
        FLAG(TFileMenuInfo, 2, DWindowsUpdate, EX, L"NoWindowsUpdate"),
        FLAG(TFileMenuInfo, 2, DHelpMenu, R, L"NoHelpMenu"),
        FLAG(TFileMenuInfo, 2, DForNescape, R, L"NoHelpItemNetscapeHelp"),
        FLAG(TFileMenuInfo, 2, DSendFeed, R, L"NoHelpItemSendFeedback"),
        FLAG(TFileMenuInfo, 2, DTipDay, R, L"NoHelpItemTipOfTheDay"),
        FLAG(TFileMenuInfo, 2, DTour, R, L"NoHelpItemTutorial"),
        FLAG(TFileMenuInfo, 2, DLinks, EX, L"NoFolderOptions"),
        FLAG(TToolbarTabInfo, 3, DisableTB, TR, L"NoToolBar"),
        FLAG(TToolbarTabInfo, 3, DisableAB, TR, L"NoAddressBar"),
        FLAG(TToolbarTabInfo, 3, DisableLB, TR, L"NoLinksBar"),
        FLAG(TToolbarTabInfo, 3, TBCustomiz, EX, L"NoToolbarCustomize"),
        FLAG(TToolbarTabInfo, 3, BandCustomiz, EX, L"NoBandCustomize"),
        FLAG(TToolbarTabInfo, 3, DToolbarOptions, TR, L"NoToolbarOptions"),
        FLAG(TToolbarTabInfo, 3, ToolBarBtns, EX, L"SpecifyDefaultButtons"),
        FLAG(TIERestrTabInfo, 7, DContextMenu, R, L"NoBrowserContextMenu"),
        FLAG(TIERestrTabInfo, 7, DDownload, R, L"NoSelectDownloadDir"),
        FLAG(TIERestrTabInfo, 7, DConWiz, CP, L"Connwiz Admin Lock"),
        FLAG(TGeneralTabInfo, 9, DGeneralTab, CP, L"GeneralTab"),
        FLAG(TGeneralTabInfo, 9, DHomepage, CP, L"Homepage"),
        FLAG(TGeneralTabInfo, 9, DSettings, CP, L"Settings"),
        FLAG(TGeneralTabInfo, 9, DHistory, CP, L"History"),
        FLAG(TGeneralTabInfo, 9, DAccessibility, CP, L"Accessibility"),
        FLAG(TGeneralTabInfo, 9, DColors, CP, L"Colors"),
        FLAG(TGeneralTabInfo, 9, DFonts, CP, L"Fonts"),
        FLAG(TGeneralTabInfo, 9, DLanguages, CP, L"Languages"),
        FLAG(TSecurityTabInfo, 10, DSecurityTab, CP, L"SecurityTab"),
        FLAG(TSecurityTabInfo, 10, DSecAddSites, CP, L"SecAddSites"),
        FLAG(TSecurityTabInfo, 10, DSecChangeSettings, CP, L"SecChangeSettings"),
        FLAG(TPrivacyTabInfo, 11, DPrivacyTab, CP, L"PrivacyTab"),
        FLAG(TPrivacyTabInfo, 11, DSettings, CP, L"Privacy Settings"),
        FLAG(TContentTabInfo, 12, DContentTab, CP, L"ContentTab"),
        FLAG(TContentTabInfo, 12, DProfiles, CP, L"Profiles"),
        FLAG(TContentTabInfo, 12, DCertificates, CP, L"Certificates"),
        FLAG(TContentTabInfo, 12, DRatings, CP, L"Ratings"),
        FLAG(TContentTabInfo, 12, DWallet, CP, L"Wallet"),
        FLAG(TContentTabInfo, 12, DResetWebSettings, CP, L"ResetWebSettings"),
        FLAG(TConnectionsTabInfo, 13, DConnectionsTab, CP, L"ConnectionsTab"),
        FLAG(TConnectionsTabInfo, 13, DConnectionSettings, CP, L"Connection Settings"),
        FLAG(TProgramsTabInfo, 14, DProgramsTab, CP, L"ProgramsTab"),
        FLAG(TProgramsTabInfo, 14, DMessaging, CP, L"Messaging"),
        FLAG(TProgramsTabInfo, 14, DCalendarContact, CP, L"CalendarContact"),
        FLAG(TProgramsTabInfo, 14, DCheckIfDefault, CP, L"Check_If_Default"),
        FLAG(TAdvancedTabInfo, 15, DAdvancedTab, CP, L"AdvancedTab"),
    };
#undef FLAG
    // DLocalFiles is the one flag that sets two values, NoFileUrl and NoRun, both 1 under the
    // Explorer policy key.
    c.push_back({"DLocalFiles", [](OptionTree& t) { rec<TIERestrTabInfo>(t, 7).DLocalFiles = true; },
                 {{EX, L"NoFileUrl", 1}, {EX, L"NoRun", 1}}});
    // Node 7 writes the shared value last, so node 13's box alone does not stand.
    c.push_back({"DConnectionWizard", [](OptionTree& t) { rec<TConnectionsTabInfo>(t, 13).DConnectionWizard = true; }, {}});
    // Only buttons 0, 10 and 21 are sampled. A chosen button is written as 2, not 1, under its
    // Btn_ name in the Explorer policy key.
    const std::pair<int, const wchar_t*> buttons[] = {{0, L"Btn_Back"}, {10, L"Btn_Fullscreen"}, {21, L"Btn_PrintPreview"}};
    // Each lambda captures its own index by value, so each pushed case sets a different button.
    for (auto [i, name] : buttons)
        c.push_back({"Buttons", [i](OptionTree& t) { rec<TToolbarTabInfo>(t, 3).Buttons[static_cast<std::size_t>(i)] = true; },
                     {{EX, name, 2}}});
    return c;
}

class ApplyTest : public gvtest::EngineTest {
protected:
    // The user name must differ from that of every other test binary in the prefix, as the fixture
    // requires.
    ApplyTest() : EngineTest(L"GVAPPLY") {}

    // Every REG_DWORD of the five policy keys that is not 0, as "key|name=value".
    std::vector<std::wstring> setDwords() {
        // Values outside these five keys are not looked at, so text values and keys such as Main
        // never show here.
        std::vector<std::wstring> out;
        // A key that does not exist yields no names, so it adds nothing.
        for (const auto& key : {R, IR, TR, CP, EX})
            for (const auto& name : names(key, false)) {
                auto v = raw(key, name);
                // Zero DWORDs are dropped, so a fresh apply gives an empty list. A case that sets
                // DLocalFiles gives the Explorer key's NoFileUrl=1 and NoRun=1 entries.
                if (v && v->type == REG_DWORD && v->number != 0)
                    out.push_back(key + L"|" + name + L"=" + std::to_wstring(v->number));
            }
        // Sorting makes the comparison independent of the order in which the registry lists
        // values.
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(ApplyTest, EachFlagLandsInItsOwnValueOnly) {
    // Every case writes into the same scratch user, and the previous case's values stay there.
    // Only the list of non-zero values is compared, and that holds because a cleared flag is
    // rewritten as 0 rather than left at its earlier 1.
    for (const auto& c : flagCases()) {
        SCOPED_TRACE(c.field);
        OptionTree tree;
        freshRecords(tree);
        c.set(tree);
        EXPECT_TRUE(ApplyAll(tree));
        std::vector<std::wstring> expected;
        // Built in the same "key|name=value" form as setDwords, then sorted the same way.
        for (const auto& t : c.expect) expected.push_back(t.key + L"|" + t.name + L"=" + std::to_wstring(t.value));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(setDwords(), expected);
        for (const auto& t : c.expect) {
            auto v = raw(t.key, t.name);
            // An ASSERT here ends the whole test, not only the current case.
            ASSERT_TRUE(v);
            EXPECT_EQ(v->type, static_cast<DWORD>(REG_DWORD));
        }
        // This changes node 13 of this case's tree only, since every case builds its own tree.
        expectLoadsBack(tree);
    }
}

TEST_F(ApplyTest, ClearedFlagsAreWrittenAsZeroNotDeleted) {
    OptionTree tree;
    freshRecords(tree);
    // A run with all flags off must still create every policy value, as REG_DWORD 0, rather than
    // leaving it absent.
    ApplyAll(tree);
    EXPECT_TRUE(setDwords().empty());
    // A sample from each kind of target: a restriction, a control-panel lock, a toolbar button,
    // the button switch, the second value of DLocalFiles, and a toolbar restriction.
    for (const auto& [key, name] : {std::pair{R, L"NoFavorites"}, {CP, L"AdvancedTab"}, {EX, L"Btn_Back"},
                                    {EX, L"SpecifyDefaultButtons"}, {EX, L"NoRun"}, {TR, L"NoToolBar"}}) {
        auto v = raw(key, name);
        ASSERT_TRUE(v) << name;
        EXPECT_EQ(v->type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(v->number, 0u);
    }
}

// Node 7 wins even when its box is on and node 13's is off, because node 7 writes the shared value
// last.
TEST_F(ApplyTest, ConnectionWizardOfNodeSevenStandsWhenTheBoxesDiffer) {
    OptionTree tree;
    freshRecords(tree);
    rec<TIERestrTabInfo>(tree, 7).DConWiz = true;
    rec<TConnectionsTabInfo>(tree, 13).DConnectionWizard = false;
    ApplyAll(tree);
    EXPECT_EQ(raw(CP, L"Connwiz Admin Lock")->number, 1u);
}

TEST_F(ApplyTest, EachTextLandsInItsValue) {
    // Folder values are only ever changed, never created.
    for (const auto* name : {L"Cache", L"History", L"Favorites", L"Cookies"}) putString(USF, name, L"old");
    OptionTree tree;
    freshRecords(tree);
    // Each text field gets a distinct value, so a text that lands in a neighbour's value shows up
    // as a mismatch.
    auto& s = rec<TScreenTabInfo>(tree, 4);
    s.IEAddAnimatedBmp = L"a.bmp";
    s.IEAddSmallAnimatedBmp = L"sa.bmp";
    s.IEAddBigBitmap = L"b.bmp";
    s.IEAddSmallBitmap = L"s.bmp";
    s.IEAddSkin = L"skin.bmp";
    s.IEAddTitle = L"Title";
    auto& d = rec<TDirectoriesTabInfo>(tree, 5);
    d.SetCacheDirectory = L"C:\\cache";
    d.SetHistoryDirectory = L"C:\\history";
    d.SetFavoritesDirectory = L"C:\\fav";
    d.SetCookiesDirectory = L"C:\\cookies";
    d.SetDownloadDirectory = L"C:\\down";
    d.SetSaveDirectory = L"C:\\save";
    auto& p = rec<TPagesTabInfo>(tree, 6);
    p.SetStartPage = L"http://start/";
    p.SetNavigationCanceled = L"res://cancel";
    p.SetNavigationFailure = L"res://failure";
    p.SetPostNotCached = L"res://post";
    p.SetOfflineInformation = L"res://offline";
    auto& r = rec<TIERestrTabInfo>(tree, 7);
    r.DFormAuto = L"no";
    r.DPassAuto = L"yes";
    // ApplyAll writes these texts into keys outside the five policy keys: Toolbar, Main, User
    // Shell Folders, the Internet Explorer key itself and AboutURLs.
    EXPECT_TRUE(ApplyAll(tree));

    const std::tuple<std::wstring, const wchar_t*, const wchar_t*> expected[] = {
        {TB, L"BrandBitMap", L"a.bmp"},          {TB, L"SmBrandBitMap", L"sa.bmp"},
        {TB, L"BigBitMap", L"b.bmp"},            {TB, L"SmallBitMap", L"s.bmp"},
        {TB, L"BackBitmapIE5", L"skin.bmp"},     {M, L"Window Title", L"Title"},
        {USF, L"Cache", L"C:\\cache"},           {USF, L"History", L"C:\\history"},
        {USF, L"Favorites", L"C:\\fav"},         {USF, L"Cookies", L"C:\\cookies"},
        {IE, L"Download Directory", L"C:\\down"}, {M, L"Save Directory", L"C:\\save"},
        {M, L"Start Page", L"http://start/"},    {AB, L"NavigationCanceled", L"res://cancel"},
        {AB, L"NavigationFailure", L"res://failure"}, {AB, L"PostNotCached", L"res://post"},
        {AB, L"OfflineInformation", L"res://offline"}, {M, L"Use FormSuggest", L"no"},
        {M, L"FormSuggest Passwords", L"yes"},
    };
    // raw strips trailing NULs, so the stored terminator does not break the comparison with the
    // text.
    for (const auto& [key, name, text] : expected) {
        auto v = raw(key, name);
        ASSERT_TRUE(v) << name;
        EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ)) << name;
        EXPECT_EQ(v->text, text) << name;
    }
    expectLoadsBack(tree);
}

TEST_F(ApplyTest, EmptyTextsDeleteBitmapsAndTitleKeepFoldersAndWriteEmptyPages) {
    // Old values are put in first, so the test shows what an empty text does to a value that
    // already exists.
    putString(TB, L"BigBitMap", L"old.bmp");
    putString(M, L"Window Title", L"Old title");
    putString(USF, L"Cache", L"%USERPROFILE%\\Cache", REG_EXPAND_SZ);
    putString(M, L"Start Page", L"http://old/");
    OptionTree tree;
    freshRecords(tree);
    ApplyAll(tree);
    // An empty bitmap or title deletes its value rather than writing it empty.
    EXPECT_FALSE(raw(TB, L"BigBitMap"));
    EXPECT_FALSE(raw(M, L"Window Title"));
    // An empty folder leaves the user's value untouched, here a REG_EXPAND_SZ kept word for word.
    EXPECT_EQ(raw(USF, L"Cache")->text, L"%USERPROFILE%\\Cache");
    EXPECT_FALSE(raw(USF, L"History"));  // a folder the user does not have is not created
    // An empty start page is still written, as an empty REG_SZ.
    auto start = raw(M, L"Start Page");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(start->text, L"");
}

// Every policy key under "Software\Policies" of this user is refused while the other keys take
// their values.
TEST_F(ApplyTest, ARefusedWriteIsReportedOnceByItsFirstValueAndKeepsModified) {
    // Wrapped so that a failed key creation inside the helper stops the test here.
    ASSERT_NO_FATAL_FAILURE(refusePolicyWrites());
    OptionTree tree;
    // Loading from the scratch user gives the records that ApplyAll writes back below.
    LoadAll(tree);
    rec<TFileMenuInfo>(tree, 2).DFileMenu = true;  // EX, outside the refused keys
    std::wstring error;
    // The error names NoFavorites, the first refused value, and ApplyAll returns false even though
    // it goes on to the other keys.
    EXPECT_FALSE(ApplyAll(tree, &error));
    EXPECT_EQ(error, L"Failed to set data for 'NoFavorites'");

    // Modified is a global flag. It is set here to show that a failed save keeps it on.
    Modified = true;
    EXPECT_FALSE(SaveAll(tree));
    EXPECT_TRUE(Modified);
    // SaveAll reports through the messages set in SetUp, and it shows one error, not one for each
    // refused value.
    EXPECT_EQ(messages_.errors, std::vector<std::wstring>{L"Failed to set data for 'NoFavorites'"});
    // The Explorer key is outside "Software\Policies", so its write goes through despite the
    // earlier failures.
    EXPECT_EQ(raw(EX, L"NoFileMenu")->number, 1u);
    // The program's own key is rewritten all the same.
    EXPECT_TRUE(raw(gv::layout::kGroupsKey, gv::layout::kKillPopups));
    // Reset so that the global does not carry over into later tests of this binary.
    Modified = false;
}

TEST_F(ApplyTest, ASaveThatWritesEverythingClearsModifiedAndShowsNothing) {
    OptionTree tree;
    LoadAll(tree);
    // Set beforehand so that the test can show a full save clears it.
    Modified = true;
    EXPECT_TRUE(SaveAll(tree));
    EXPECT_FALSE(Modified);
    EXPECT_TRUE(messages_.errors.empty());
}

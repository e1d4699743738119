// LoadAll: defaults of a user who never saved, the round trip of every stored record field, and
// loading that carries on past values of the wrong type and keys that cannot be opened.
#include <stdexcept>
#include <typeinfo>

#include "EngineFixture.h"

using namespace gv;
using namespace gvtest::keys;

namespace {

// G holds the groups key name, so group subkeys are addressed as G + L"\\Kids" and the like under
// the user's root.
const std::wstring G = layout::kGroupsKey;

template <class T>
T& rec(const OptionTree& tree, int node) {
    // A null from dataAs<T> becomes a runtime_error, so a node without the expected record fails
    // the test through an exception instead of a null dereference.
    T* r = tree.nodeAt(node)->dataAs<T>();
    if (!r) throw std::runtime_error("node without its record");
    return *r;
}

// Node 0 is the top section and node 8 is the "IE Option Tabs" section, so neither holds a page
// record; these fourteen indices run 1 to 15 without 8.
const int kPageNodes[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};

// Every page node, "Web Spy" and "User activity" hold a record, and the indices name their nodes.
void expectComplete(const OptionTree& tree) {
    // The index is streamed into the failure message, so a missing record names its node.
    for (int i : kPageNodes) EXPECT_NE(tree.nodeAt(i)->data(), nullptr) << i;
    const TreeNode& zones = *tree.nodeAt(kSecurityZonesNode);
    // Security Zones is node 16 and its children come right after it, so Web Spy sits at 17 plus
    // the zone count: with five zones it is at 22.
    EXPECT_EQ(WebSpyIndex, 17 + static_cast<int>(zones.childCount()));
    ASSERT_NE(WebSpyNode(tree), nullptr);
    EXPECT_EQ(WebSpyNode(tree)->text(), L"Web Spy");
    EXPECT_NE(WebSpyNode(tree)->dataAs<TEmptyInfo>(), nullptr);
    // User settings follows Web Spy and all of Web Spy's group children: with Web Spy at 22 and
    // two groups it is at 25.
    EXPECT_EQ(UserSettingsIndex, WebSpyIndex + 1 + static_cast<int>(WebSpyNode(tree)->childCount()));
    // "User activity" is the first child of User settings, so it sits exactly one past
    // UserSettingsIndex.
    EXPECT_EQ(tree.nodeAt(UserSettingsIndex + 1)->text(), L"User activity");
    EXPECT_NE(tree.nodeAt(UserSettingsIndex + 1)->dataAs<TUserLogTabInfo>(), nullptr);
    // TypedUrlsIndex must still name the last tools node after the zones and groups have shifted
    // everything before it.
    EXPECT_EQ(tree.nodeAt(TypedUrlsIndex)->text(), L"Typed Address History");
    for (std::size_t i = 0; i < zones.childCount(); ++i) {
        // Zone pictures count up from 15 in child order, and every zone gets a non-empty caption.
        EXPECT_EQ(zones.child(i).imageIndex(), 15 + static_cast<int>(i));
        EXPECT_FALSE(zones.child(i).text().empty());
    }
}

// Ten of the pages are compared with a value-initialised record of their type, which is what a
// user with nothing stored must get.
void expectDefaults(const OptionTree& tree) {
    EXPECT_EQ(rec<TFavoritiesInfo>(tree, 1), TFavoritiesInfo{});
    EXPECT_EQ(rec<TFileMenuInfo>(tree, 2), TFileMenuInfo{});
    EXPECT_EQ(rec<TToolbarTabInfo>(tree, 3), TToolbarTabInfo{});
    EXPECT_EQ(rec<TScreenTabInfo>(tree, 4), TScreenTabInfo{});
    EXPECT_EQ(rec<TDirectoriesTabInfo>(tree, 5), TDirectoriesTabInfo{});
    EXPECT_EQ(rec<TPagesTabInfo>(tree, 6), TPagesTabInfo{});
    EXPECT_EQ(rec<TIERestrTabInfo>(tree, 7), TIERestrTabInfo{});
    EXPECT_EQ(rec<TGeneralTabInfo>(tree, 9), TGeneralTabInfo{});
    EXPECT_EQ(rec<TConnectionsTabInfo>(tree, 13), TConnectionsTabInfo{});
    EXPECT_EQ(rec<TAdvancedTabInfo>(tree, 15), TAdvancedTabInfo{});
    // With no group subkeys stored, Web Spy has no children.
    EXPECT_EQ(WebSpyNode(tree)->childCount(), 0u);
    const auto& log = rec<TUserLogTabInfo>(tree, UserSettingsIndex + 1);
    // The user-log record comes from NewDefaultUserLogInfo, not from value-initialisation. Its
    // period 6 and inactive time 5 are pinned here, so a change to the factory's values also
    // fails.
    EXPECT_EQ(log, *NewDefaultUserLogInfo());
    EXPECT_EQ(log.LogPeriod, 6);
    EXPECT_EQ(log.InActiveTime, 5);
}

class LoadTest : public gvtest::EngineTest {
protected:
    LoadTest() : EngineTest(L"GVLOAD") {}
};

}  // namespace

// A user with nothing stored must still get a complete tree of defaults. Loading also creates the
// groups key, which then lists nothing.
TEST_F(LoadTest, UserWhoNeverSavedGetsDefaultsAndAnEmptyGroupsKey) {
    OptionTree tree;
    LoadAll(tree);
    expectComplete(tree);
    expectDefaults(tree);
    EXPECT_TRUE(keyExists(G));
    EXPECT_TRUE(names(G, true).empty());
}

TEST_F(LoadTest, SaveThenLoadGivesBackEveryStoredField) {
    // Four string values are stored under USF before the first load, so the records below start
    // from a load that found data.
    for (const auto* name : {L"Cache", L"History", L"Favorites", L"Cookies"}) putString(USF, name, L"x");
    OptionTree tree;
    LoadAll(tree);

    // The records are edited through references into the tree, so the same objects later serve as
    // the expected values after the reload.
    auto& fav = rec<TFavoritiesInfo>(tree, 1);
    fav.DAddSubscriptions = true;
    auto& menu = rec<TFileMenuInfo>(tree, 2);
    menu.DFileOpen = menu.DClose = menu.DOptions = menu.DWindowsUpdate = menu.DTour = menu.DLinks = true;
    auto& tb = rec<TToolbarTabInfo>(tree, 3);
    tb.DisableAB = tb.BandCustomiz = tb.ToolBarBtns = true;
    // Three scattered buttons, up to index 21, check that the button array comes back by position.
    tb.Buttons[1] = tb.Buttons[7] = tb.Buttons[21] = true;
    auto& screen = rec<TScreenTabInfo>(tree, 4);
    screen.IEAddSmallAnimatedBmp = L"C:\\small anim.bmp";
    screen.IEAddSkin = L"C:\\skin.bmp";
    // The accented character checks that non-ASCII text survives the round trip through the store.
    screen.IEAddTitle = L"Caf\u00e9 browser";
    auto& dirs = rec<TDirectoriesTabInfo>(tree, 5);
    // The environment variable form must come back literally, unexpanded, since the reloaded
    // record is compared with this one.
    dirs.SetHistoryDirectory = L"%USERPROFILE%\\History";
    dirs.SetCookiesDirectory = L"D:\\Cookies";
    dirs.SetDownloadDirectory = L"D:\\Downloads";
    dirs.SetCacheDirectory = dirs.SetFavoritesDirectory = dirs.SetSaveDirectory = L"x";
    auto& pages = rec<TPagesTabInfo>(tree, 6);
    pages.SetStartPage = L"http://start.example/";
    pages.SetPostNotCached = L"res://post.htm";
    auto& restr = rec<TIERestrTabInfo>(tree, 7);
    restr.DContextMenu = restr.DLocalFiles = restr.KillPopups = true;
    restr.DConWiz = true;
    restr.DFormAuto = L"no";
    restr.DPassAuto = L"yes";
    rec<TGeneralTabInfo>(tree, 9).DFonts = true;
    rec<TSecurityTabInfo>(tree, 10).DSecChangeSettings = true;
    rec<TPrivacyTabInfo>(tree, 11).DSettings = true;
    rec<TContentTabInfo>(tree, 12).DWallet = true;
    rec<TConnectionsTabInfo>(tree, 13).DConnectionWizard = true;
    rec<TProgramsTabInfo>(tree, 14).DCheckIfDefault = true;
    rec<TAdvancedTabInfo>(tree, 15).DAdvancedTab = true;
    auto& log = rec<TUserLogTabInfo>(tree, UserSettingsIndex + 1);
    log.LogUser = log.InActiveClose = true;
    log.LogFile = L"C:\\logs\\activity.log";
    log.LogPeriod = 12;
    log.InActiveTime = 120;
    // The group record starts from the factory and then gets every stored kind set: flags, a
    // password, a day, hour and minute window, and two URL patterns, one of which holds a
    // backslash.
    auto group = NewDefaultSpyInfo();
    group->Disallow = group->PassControl = group->TimeControl = true;
    group->inTheList = false;
    group->Password = L"Secret 9";
    group->StartDay = 1;
    group->FinishDay = 5;
    group->StartHour = 8;
    group->FinishHour = 17;
    group->StartMin = 30;
    group->FinishMin = 45;
    group->URLs = {L"*.example.com", L"intranet\\path"};
    AddGroupNode(tree, L"Kids", std::move(group));

    // ApplyAll writes the page records. The groups are written by SaveGroupsKey, whose failure
    // text is streamed into the assertion.
    ApplyAll(tree);
    std::wstring error;
    ASSERT_TRUE(SaveGroupsKey(tree, error)) << error;

    // A fresh tree, so nothing can carry over from the edited one.
    OptionTree again;
    LoadAll(again);
    expectComplete(again);
    EXPECT_EQ(rec<TFavoritiesInfo>(again, 1), fav);
    EXPECT_EQ(rec<TFileMenuInfo>(again, 2), menu);
    EXPECT_EQ(rec<TToolbarTabInfo>(again, 3), tb);
    EXPECT_EQ(rec<TScreenTabInfo>(again, 4), screen);
    EXPECT_EQ(rec<TDirectoriesTabInfo>(again, 5), dirs);
    EXPECT_EQ(rec<TPagesTabInfo>(again, 6), pages);
    EXPECT_EQ(rec<TIERestrTabInfo>(again, 7), restr);
    // Pages with a single edited flag are compared against the edited tree's record directly.
    EXPECT_EQ(rec<TSecurityTabInfo>(again, 10), rec<TSecurityTabInfo>(tree, 10));
    EXPECT_EQ(rec<TPrivacyTabInfo>(again, 11), rec<TPrivacyTabInfo>(tree, 11));
    EXPECT_EQ(rec<TAdvancedTabInfo>(again, 15), rec<TAdvancedTabInfo>(tree, 15));
    EXPECT_EQ(rec<TGeneralTabInfo>(again, 9), rec<TGeneralTabInfo>(tree, 9));
    EXPECT_EQ(rec<TContentTabInfo>(again, 12), rec<TContentTabInfo>(tree, 12));
    EXPECT_EQ(rec<TConnectionsTabInfo>(again, 13), rec<TConnectionsTabInfo>(tree, 13));
    EXPECT_EQ(rec<TProgramsTabInfo>(again, 14), rec<TProgramsTabInfo>(tree, 14));
    EXPECT_EQ(rec<TUserLogTabInfo>(again, UserSettingsIndex + 1), log);
    ASSERT_EQ(WebSpyNode(again)->childCount(), 1u);
    const TreeNode& kids = WebSpyNode(again)->child(0);
    EXPECT_EQ(kids.text(), L"Kids");
    // A group read back from the store gets kLoadedGroupPicture, not the picture AddGroupNode
    // gives a newly added group.
    EXPECT_EQ(kids.imageIndex(), kLoadedGroupPicture);
    // The whole group record, password included, compares equal after the reload.
    EXPECT_EQ(*kids.dataAs<TSpyInfo>(), *WebSpyNode(tree)->child(0).dataAs<TSpyInfo>());
    // The password never lies in the registry as typed.
    EXPECT_NE(raw(G + L"\\Kids", L"Password")->text.find(L"Secret"), 0u);

    // Loading again without a change in between gives the same tree.
    OptionTree third;
    LoadAll(third);
    // Nodes are compared index by index on their captions and on the kind of record they hold, not
    // on the record values.
    for (int i = 0; i < again.count(); ++i) {
        const TreeNode* a = again.nodeAt(i);
        const TreeNode* b = third.nodeAt(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->text(), b->text());
        // typeid on the dereferenced records compares their dynamic types, so a node whose record
        // changed class fails even when both nodes hold a record.
        EXPECT_TRUE((!a->data() && !b->data()) || (a->data() && b->data() && typeid(*a->data()) == typeid(*b->data())));
    }
}

TEST_F(LoadTest, StoredFormsThatReadDifferently) {
    putNumber(CP, L"GeneralTab", 2);  // only 1 counts in the Control Panel key
    putNumber(CP, L"Homepage", 1);
    putNumber(EX, L"Btn_Stop", 2);    // a toolbar button stored as 2 is checked
    putNumber(EX, L"NoRun", 1);       // either of the two local-file values turns the option on
    OptionTree tree;
    LoadAll(tree);
    // GeneralTab stored as 2 reads as off while Homepage stored as 1 reads as on, which shows the
    // Control Panel values are tested against exactly 1.
    EXPECT_FALSE(rec<TGeneralTabInfo>(tree, 9).DGeneralTab);
    EXPECT_TRUE(rec<TGeneralTabInfo>(tree, 9).DHomepage);
    EXPECT_TRUE(rec<TToolbarTabInfo>(tree, 3).Buttons[2]);
    EXPECT_TRUE(rec<TIERestrTabInfo>(tree, 7).DLocalFiles);
    // A text field with nothing stored for it stays empty.
    EXPECT_EQ(rec<TIERestrTabInfo>(tree, 7).DFormAuto, L"");
}

// Each value has the wrong registry type: a string where a number is read, or a number where a
// string is read. Every such value must give the field's default, and loading must go on.
TEST_F(LoadTest, ValuesOfTheWrongTypeGiveDefaultsAndLoadingGoesOn) {
    putString(G, L"KillPopups", L"1");
    putString(G, L"InActiveTime", L"10");
    putNumber(G, L"LogFile", 7);
    putNumber(G, L"LogUser", 1);
    putString(G + L"\\Odd", L"Disallow", L"1");
    putString(G + L"\\Odd", L"FinishHour", L"12");
    putNumber(G + L"\\Odd", L"Password", 1234);
    putNumber(G + L"\\Odd", L"StartDay", 3);
    // A subkey whose only value is an empty-named empty string still becomes a group with nothing
    // readable in it.
    putString(G + L"\\Empty", L"", L"");
    OptionTree tree;
    LoadAll(tree);
    expectComplete(tree);
    EXPECT_FALSE(rec<TIERestrTabInfo>(tree, 7).KillPopups);
    const auto& log = rec<TUserLogTabInfo>(tree, UserSettingsIndex + 1);
    // "10" stored as a string is ignored, so InActiveTime keeps the factory default of 5.
    EXPECT_EQ(log.InActiveTime, 5);
    EXPECT_EQ(log.LogFile, L"");
    // LogUser is stored correctly as a number after the bad values, and it is read.
    EXPECT_TRUE(log.LogUser);  // the values after a bad one are still read

    // Both subkeys become groups. The loop does not rely on their order and tells them apart by
    // caption.
    ASSERT_EQ(WebSpyNode(tree)->childCount(), 2u);
    auto expectedOdd = NewDefaultSpyInfo();
    // In "Odd" only StartDay has the right type; Disallow, FinishHour and Password fall back to
    // the factory defaults.
    expectedOdd->StartDay = 3;
    for (std::size_t i = 0; i < 2; ++i) {
        const TreeNode& g = WebSpyNode(tree)->child(i);
        const TSpyInfo& r = *g.dataAs<TSpyInfo>();
        if (g.text() == L"Odd") {
            EXPECT_EQ(r, *expectedOdd);
        } else {
            EXPECT_EQ(g.text(), L"Empty");
            EXPECT_EQ(r, *NewDefaultSpyInfo());
            // After loading, the group has a URLs subkey, even though the test never wrote one.
            EXPECT_TRUE(keyExists(G + L"\\Empty\\URLs"));
        }
    }
}

TEST_F(LoadTest, UnreachableUserRootStillGivesACompleteTree) {
    // A key name longer than the registry allows: every open of this user's keys fails.
    UserInfos = {{user_, std::wstring(300, L'k'), L""}};
    OptionTree tree;
    LoadAll(tree);
    // Every node must still receive its record, each one holding its default.
    expectComplete(tree);
    expectDefaults(tree);
}

// Loading into a tree that was already loaded must discard unsaved edits and unsaved groups, and
// it must drop groups that are no longer stored.
TEST_F(LoadTest, LoadingAgainIntoTheSameTreeReplacesWhatItHeld) {
    putNumber(G + L"\\One", L"Disallow", 1);
    putNumber(G + L"\\Two", L"Disallow", 1);
    OptionTree tree;
    LoadAll(tree);
    ASSERT_EQ(WebSpyNode(tree)->childCount(), 2u);
    // Edits that were never saved, and a group that went from the registry meanwhile.
    rec<TFavoritiesInfo>(tree, 1).DAddFavorite = true;
    rec<TUserLogTabInfo>(tree, UserSettingsIndex + 1).LogUser = true;
    AddGroupNode(tree, L"Unsaved", NewDefaultSpyInfo());
    // "Two" is removed from the store directly, without going through the tree.
    gv::deleteKeyTree(HKEY_USERS, userPath(G + L"\\Two"));

    LoadAll(tree);
    expectComplete(tree);
    // The unsaved favourites flag is gone, and the user-log record is back to its factory default.
    EXPECT_EQ(rec<TFavoritiesInfo>(tree, 1), TFavoritiesInfo{});
    EXPECT_EQ(rec<TUserLogTabInfo>(tree, UserSettingsIndex + 1), *NewDefaultUserLogInfo());
    // "Unsaved" was never stored and "Two" was deleted, so only "One" remains.
    ASSERT_EQ(WebSpyNode(tree)->childCount(), 1u);
    EXPECT_EQ(WebSpyNode(tree)->child(0).text(), L"One");
    EXPECT_TRUE(WebSpyNode(tree)->child(0).dataAs<TSpyInfo>()->Disallow);
}

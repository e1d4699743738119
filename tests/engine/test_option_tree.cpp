// The option tree model: fixed nodes, absolute addressing, page kinds through the index globals.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "config/engine/OptionTree.h"
#include "config/engine/SettingsEngine.h"

using namespace gv;

namespace {

// Builds the rebuilt parts the way loading and the Web Spy page do.
void shape(OptionTree& tree, int zones, int groups) {
    // Zones are rebuilt first because WebSpyIndex depends on the zone count. The Web Spy children
    // are then cleared and the group count set to zero, so the later indices start from zero
    // groups before each group is added.
    std::vector<std::wstring> names;
    for (int i = 0; i < zones; ++i) names.push_back(L"Zone" + std::to_wstring(i));
    RebuildZoneNodes(tree, names);
    tree.deleteChildren(*tree.nodeAt(WebSpyIndex));
    SetGroupCountIndices(0);
    // Groups added here get kLoadedGroupPicture, as groups read from the store do.
    for (int i = 0; i < groups; ++i) AddGroupNode(tree, L"G" + std::to_wstring(i), NewDefaultSpyInfo(), kLoadedGroupPicture);
}

// The page a node must get, worked out from the node itself rather than from the indices.
PageKind expectedKind(const TreeNode& n) {
    // The map is keyed by caption, so the expected kind never depends on WebSpyIndex or the other
    // index globals that PageKindAt reads.
    static const std::map<std::wstring, PageKind> byText = {
        {L"Internet Explorer settings", PageKind::Section}, {L"Favorities", PageKind::Favorities},
        {L"Menu options", PageKind::FileMenu},             {L"Toolbar options", PageKind::ToolBar},
        {L"Screen options", PageKind::Screen},             {L"Directories", PageKind::Directories},
        {L"Pages", PageKind::Pages},                       {L"IE Restrictions", PageKind::IERestrictions},
        {L"IE Option Tabs", PageKind::Section},            {L"General tab", PageKind::GeneralTab},
        {L"Security tab", PageKind::SecurityTab},          {L"Privacy tab", PageKind::PrivacyTab},
        {L"Content tab", PageKind::ContentTab},            {L"Connections tab", PageKind::ConnectionsTab},
        {L"Programs tab", PageKind::ProgramsTab},          {L"Advanced tab", PageKind::AdvancedTab},
        {L"Security Zones", PageKind::Section},            {L"Web Spy", PageKind::Spy},
        {L"User settings", PageKind::Section},             {L"User activity", PageKind::UserLog},
        {L"Tools", PageKind::Section},                     {L"Cookies", PageKind::Cookies},
        {L"History", PageKind::UrlHistory},                {L"Typed Address History", PageKind::TypedUrl},
    };
    // Zone and group captions are free text, so those nodes are recognised by their parent first.
    // Any other caption missing from the map makes at() throw std::out_of_range.
    if (n.parent() && n.parent()->text() == L"Security Zones") return PageKind::SecZone;
    if (n.parent() && n.parent()->text() == L"Web Spy") return PageKind::URLs;
    return byText.at(n.text());
}

// Each absolute index must give a node that reports that same index and whose PageKindAt agrees
// with its caption. One past the end gives a null node and PageKind::None.
void expectKindsMatchTree(const OptionTree& tree) {
    for (int i = 0; i < tree.count(); ++i) {
        const TreeNode* n = tree.nodeAt(i);
        ASSERT_NE(n, nullptr) << i;
        EXPECT_EQ(n->absoluteIndex(), i);
        EXPECT_EQ(PageKindAt(i), expectedKind(*n)) << "index " << i;
    }
    EXPECT_EQ(tree.nodeAt(tree.count()), nullptr);
    EXPECT_EQ(PageKindAt(tree.count()), PageKind::None);
    EXPECT_EQ(tree.nodeAt(UserSettingsIndex)->text(), L"User settings");
    EXPECT_EQ(tree.nodeAt(TypedUrlsIndex)->text(), L"Typed Address History");
}

}  // namespace

// A new tree has 24 nodes in three roots, where parent -1 marks a root. The normal and selected
// pictures are equal, and no node holds a record before loading.
TEST(OptionTree, FixedTreeAsDesigned) {
    OptionTree tree;
    struct Row {
        const wchar_t* text;
        int parent;
        int picture;
    };
    const Row expected[] = {
        {L"Internet Explorer settings", -1, 8}, {L"Favorities", 0, 2},   {L"Menu options", 0, 1},
        {L"Toolbar options", 0, 11},            {L"Screen options", 0, 3}, {L"Directories", 0, 7},
        {L"Pages", 0, 0},                       {L"IE Restrictions", 0, 4}, {L"IE Option Tabs", 0, 9},
        {L"General tab", 8, 9},                 {L"Security tab", 8, 9},  {L"Privacy tab", 8, 9},
        {L"Content tab", 8, 9},                 {L"Connections tab", 8, 9}, {L"Programs tab", 8, 9},
        {L"Advanced tab", 8, 9},                {L"Security Zones", 0, 10}, {L"Web Spy", 0, 12},
        {L"User settings", -1, 5},              {L"User activity", 18, 6}, {L"Tools", -1, 21},
        {L"Cookies", 20, 20},                   {L"History", 20, 22},     {L"Typed Address History", 20, 23},
    };
    ASSERT_EQ(tree.count(), 24);
    EXPECT_EQ(tree.rootCount(), 3u);
    for (int i = 0; i < 24; ++i) {
        const TreeNode* n = tree.nodeAt(i);
        EXPECT_EQ(n->text(), expected[i].text) << i;
        EXPECT_EQ(n->imageIndex(), expected[i].picture) << i;
        EXPECT_EQ(n->selectedIndex(), expected[i].picture) << i;
        EXPECT_EQ(n->parent() ? n->parent()->absoluteIndex() : -1, expected[i].parent) << i;
        EXPECT_EQ(n->data(), nullptr);
    }
}

TEST(OptionTree, PageKindsFollowZonesAndGroups) {
    // The four shapes combine zero or five zones with zero or two groups. SCOPED_TRACE labels any
    // failure with its shape.
    for (auto [zones, groups] : {std::pair{0, 0}, {5, 0}, {0, 2}, {5, 2}}) {
        SCOPED_TRACE(testing::Message() << zones << " zones, " << groups << " groups");
        OptionTree tree;
        shape(tree, zones, groups);
        expectKindsMatchTree(tree);
        // For example, five zones and two groups put Web Spy at 22 and User settings at 18 + 5 + 2
        // = 25.
        EXPECT_EQ(WebSpyIndex, 17 + zones);
        EXPECT_EQ(UserSettingsIndex, 18 + zones + groups);
    }
}

TEST(OptionTree, IndicesOfTheDesignAndWithFiveZonesTwoGroups) {
    OptionTree tree;
    shape(tree, 0, 0);
    // With no zones or groups, User settings is at 18 and its child at 19, so Tools, Cookies,
    // History and Typed Address History take 20 to 23.
    EXPECT_EQ(std::tie(WebSpyIndex, UserSettingsIndex, ToolsIndex, CookiesIndex, HistoryIndex, TypedUrlsIndex),
              std::make_tuple(17, 18, 20, 21, 22, 23));
    shape(tree, 5, 2);
    EXPECT_EQ(std::tie(WebSpyIndex, UserSettingsIndex, ToolsIndex, CookiesIndex, HistoryIndex, TypedUrlsIndex),
              std::make_tuple(22, 25, 27, 28, 29, 30));
    EXPECT_EQ(PageKindAt(23), PageKind::URLs);
    EXPECT_EQ(PageKindAt(24), PageKind::URLs);
    EXPECT_EQ(PageKindAt(26), PageKind::UserLog);
}

TEST(OptionTree, AddingAndDeletingGroupsKeepsToolPagesInPlace) {
    OptionTree tree;
    shape(tree, 5, 2);
    // A new group goes after the two existing ones: 22 + 2 + 1 = 25. User settings and the tools
    // pages shift one further.
    TreeNode& added = AddGroupNode(tree, L"New", NewDefaultSpyInfo());
    EXPECT_EQ(added.imageIndex(), kNewGroupPicture);
    EXPECT_EQ(added.absoluteIndex(), 25);
    expectKindsMatchTree(tree);
    EXPECT_EQ(PageKindAt(CookiesIndex), PageKind::Cookies);

    // Each call deletes whatever is now the first child, so three calls empty Web Spy, and User
    // settings then sits right after it.
    DeleteGroupNode(tree, tree.nodeAt(WebSpyIndex)->child(0));
    DeleteGroupNode(tree, tree.nodeAt(WebSpyIndex)->child(0));
    expectKindsMatchTree(tree);
    DeleteGroupNode(tree, tree.nodeAt(WebSpyIndex)->child(0));
    expectKindsMatchTree(tree);
    EXPECT_EQ(UserSettingsIndex, WebSpyIndex + 1);
}

TEST(OptionTree, AddingAGroupBeforeTheFirstLoadFindsWebSpy) {
    OptionTree tree;
    // The index globals are zeroed as they are before any load. AddGroupNode must still find Web
    // Spy at node 17, so the group lands at 18.
    WebSpyIndex = UserSettingsIndex = ToolsIndex = CookiesIndex = HistoryIndex = TypedUrlsIndex = 0;
    AddGroupNode(tree, L"Early", NewDefaultSpyInfo());
    EXPECT_EQ(tree.nodeAt(18)->text(), L"Early");
    expectKindsMatchTree(tree);
}

TEST(OptionTree, ZonePicturesCountFromFifteenAndNodesKeepOrder) {
    OptionTree tree;
    // Six zones take pictures 15 to 20 in the order given, and each zone node holds an empty
    // record.
    RebuildZoneNodes(tree, {L"My Computer", L"Local intranet", L"Trusted sites", L"Internet", L"Restricted sites", L"Sixth"});
    const TreeNode& zones = *tree.nodeAt(kSecurityZonesNode);
    ASSERT_EQ(zones.childCount(), 6u);
    EXPECT_EQ(zones.child(0).imageIndex(), 15);
    EXPECT_EQ(zones.child(5).imageIndex(), 20);
    EXPECT_EQ(zones.child(3).text(), L"Internet");
    EXPECT_NE(zones.child(3).dataAs<TEmptyInfo>(), nullptr);
    // Web Spy moves to 17 + 6 = 23.
    EXPECT_EQ(WebSpyIndex, 23);
    // An empty list removes every zone node, which puts Web Spy back at 17.
    RebuildZoneNodes(tree, {});
    EXPECT_EQ(zones.childCount(), 0u);
    EXPECT_EQ(WebSpyIndex, 17);
}

TEST(OptionTree, ObserverSeesAddsAndDeletesChildrenFirst) {
    // The log records "+" with the caption on each add and "-" on each deletion.
    struct Log final : TreeObserver {
        std::vector<std::wstring> events;
        void nodeAdded(TreeNode& n) override { events.push_back(L"+" + n.text()); }
        void nodeDeleting(TreeNode& n) override { events.push_back(L"-" + n.text()); }
    } log;
    OptionTree tree;
    tree.setObserver(&log);
    // Node 17 of a fresh tree is Web Spy.
    TreeNode& a = tree.addChild(*tree.nodeAt(17), L"A", 13);
    tree.addChild(a, L"A1", 13);
    tree.deleteNode(a);
    // Deleting a parent reports its child before itself.
    EXPECT_EQ(log.events, (std::vector<std::wstring>{L"+A", L"+A1", L"-A1", L"-A"}));
}

TEST(OptionTree, FreeNodeRecordsReleasesEverythingAndIsRepeatable) {
    OptionTree tree;
    shape(tree, 2, 1);
    tree.nodeAt(kFavoritiesNode)->setData(std::make_unique<TFavoritiesInfo>());
    // The second call runs on records that are already freed, and it must not fail.
    FreeNodeRecords(tree);
    FreeNodeRecords(tree);
    for (int i = 0; i < tree.count(); ++i) EXPECT_EQ(tree.nodeAt(i)->data(), nullptr) << i;
    // Records are freed but the nodes stay: 24 fixed nodes, 2 zones and 1 group.
    EXPECT_EQ(tree.count(), 24 + 2 + 1);
}

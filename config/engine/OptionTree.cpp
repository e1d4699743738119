// The option tree model: fixed nodes, absolute addressing, index globals and group bookkeeping.
#include "config/engine/OptionTree.h"

#include <algorithm>

#include "config/engine/GroupNames.h"

namespace gv {

// The six index globals start at 0 and agree with a tree only after SetIndicesFromTree or
// SetGroupCountIndices has run; from then on AddGroupNode and DeleteGroupNode move the last five
// by one for each group added or removed.
int WebSpyIndex = 0;
int UserSettingsIndex = 0;
int ToolsIndex = 0;
int CookiesIndex = 0;
int HistoryIndex = 0;
int TypedUrlsIndex = 0;

// A new group record starts in the list with FinishDay 6 and FinishHour 24, and the caller owns it
// until it is handed to a node, for example through AddGroupNode.
std::unique_ptr<TSpyInfo> NewDefaultSpyInfo() {
    auto r = std::make_unique<TSpyInfo>();
    r->inTheList = true;
    r->FinishDay = 6;
    r->FinishHour = 24;
    return r;
}

// A new user-log record starts with LogPeriod 6 and InActiveTime 5, and InActive and InActiveClose
// keep whatever TUserLogTabInfo gives them.
std::unique_ptr<TUserLogTabInfo> NewDefaultUserLogInfo() {
    auto r = std::make_unique<TUserLogTabInfo>();
    r->LogPeriod = 6;
    r->InActiveTime = 5;
    return r;
}

// Values below kMinInActiveTime become kMinInActiveTime, values above kMaxInActiveTime become
// kMaxInActiveTime, and values in range pass through unchanged.
int32_t InActiveTimeInRange(int32_t minutes) noexcept { return std::clamp(minutes, kMinInActiveTime, kMaxInActiveTime); }

// InActive and InActiveClose never both end up true through these two setters, because switching
// one on clears the other; switching one off leaves the other as it was.
void SetInActive(TUserLogTabInfo& r, bool on) noexcept {
    r.InActive = on;
    if (on) r.InActiveClose = false;
}

void SetInActiveClose(TUserLogTabInfo& r, bool on) noexcept {
    r.InActiveClose = on;
    if (on) r.InActive = false;
}

// --- TreeNode ---------------------------------------------------------------------------------

int TreeNode::index() const noexcept {
    // A root has no parent, so its siblings are the tree's roots list; the linear scan returns -1
    // only when the node is not in its own sibling list.
    const auto& siblings = parent_ ? parent_->children_ : tree_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Counts the node itself plus all of its descendants, so a leaf gives 1; it recurses on every
// call, and absoluteIndex, nodeAt and count call it repeatedly.
int TreeNode::subtreeSize() const noexcept {
    int n = 1;
    for (const auto& c : children_) n += c->subtreeSize();
    return n;
}

// Example: "Security tab" has parent "IE Option Tabs" at 8 and one earlier sibling, "General tab",
// with subtree size 1, so the result is 8 + 1 + 1 = 10, which is kSecurityTabNode.
int TreeNode::absoluteIndex() const noexcept {
    // Everything before this node: its parent's position plus one, plus the subtrees of the
    // earlier siblings.
    const auto& siblings = parent_ ? parent_->children_ : tree_->roots_;
    int n = parent_ ? parent_->absoluteIndex() + 1 : 0;
    for (const auto& s : siblings) {
        if (s.get() == this) break;
        n += s->subtreeSize();
    }
    return n;
}

// --- OptionTree -------------------------------------------------------------------------------

namespace {
// One row of the built-in tree, giving its label, its parent's absolute index and its picture
// number.
struct FixedRow {
    const wchar_t* text;
    int parent;  // absolute index of the parent, -1 for a root
    int picture;
};
// The design's tree; parents always come before their children.
constexpr FixedRow kFixedTree[] = {
    {L"Internet Explorer settings", -1, 8},
    {L"Favorities", 0, 2},
    {L"Menu options", 0, 1},
    {L"Toolbar options", 0, 11},
    {L"Screen options", 0, 3},
    {L"Directories", 0, 7},
    {L"Pages", 0, 0},
    {L"IE Restrictions", 0, 4},
    {L"IE Option Tabs", 0, 9},
    {L"General tab", 8, 9},
    {L"Security tab", 8, 9},
    {L"Privacy tab", 8, 9},
    {L"Content tab", 8, 9},
    {L"Connections tab", 8, 9},
    {L"Programs tab", 8, 9},
    {L"Advanced tab", 8, 9},
    {L"Security Zones", 0, 10},
    {L"Web Spy", 0, 12},
    {L"User settings", -1, 5},
    {L"User activity", 18, 6},
    {L"Tools", -1, 21},
    {L"Cookies", 20, 20},
    {L"History", 20, 22},
    {L"Typed Address History", 20, 23},
};
}  // namespace

// Roots come from rows with parent -1 (rows 0, 18 and 20), so the tree gets three roots and 24
// nodes; no observer can be set yet, so none is told.
OptionTree::OptionTree() {
    std::vector<TreeNode*> built;
    for (const auto& row : kFixedTree) {
        // kFixedTree is listed in depth-first order, so built[i] is the node at absolute index i,
        // and a parent index always points to an entry already built.
        TreeNode* parent = row.parent < 0 ? nullptr : built[static_cast<std::size_t>(row.parent)];
        // The TreeNode constructor is private and OptionTree is its friend, so the node is created
        // with new here, because make_unique could not reach that constructor.
        auto node = std::unique_ptr<TreeNode>(new TreeNode(*this, parent, row.text, row.picture));
        built.push_back(node.get());
        (parent ? parent->children_ : roots_).push_back(std::move(node));
    }
}

OptionTree::~OptionTree() = default;

// On the fixed tree this gives 24, and zone and group children added later raise it.
int OptionTree::count() const noexcept {
    int n = 0;
    for (const auto& r : roots_) n += r->subtreeSize();
    return n;
}

// Example on the fixed tree for index 10: root 0 has size 18, so remaining becomes 9 and the walk
// descends; seven leaf siblings bring it to 2; "IE Option Tabs" (size 8) is entered and leaves 1;
// "General tab" brings it to 0; "Security tab" is returned.
TreeNode* OptionTree::nodeAt(int absoluteIndex) const noexcept {
    if (absoluteIndex < 0) return nullptr;
    int remaining = absoluteIndex;
    const std::vector<std::unique_ptr<TreeNode>>* level = &roots_;
    for (;;) {
        bool descended = false;
        for (const auto& n : *level) {
            if (remaining == 0) return n.get();
            const int size = n->subtreeSize();
            if (remaining < size) {
                --remaining;  // skip the node itself, continue among its children
                level = &n->children_;
                descended = true;
                break;
            }
            remaining -= size;
        }
        // When a level has been walked to its end without reaching the index, the index lies past
        // the last node, so the result is null.
        if (!descended) return nullptr;
    }
}

// Goes through insertChild, so the observer is told about appended children in the same way.
TreeNode& OptionTree::addChild(TreeNode& parent, std::wstring text, int image) {
    return insertChild(parent, parent.children_.size(), std::move(text), image);
}

TreeNode& OptionTree::insertChild(TreeNode& parent, std::size_t position, std::wstring text, int image) {
    auto node = std::unique_ptr<TreeNode>(new TreeNode(*this, &parent, std::move(text), image));
    TreeNode& ref = *node;
    // A position past the end is clamped to the child count, so the new node is appended.
    position = std::min(position, parent.children_.size());
    parent.children_.insert(parent.children_.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
    // The observer is called only after the insert, so node.index() and node.parent() already give
    // the new place.
    if (observer_) observer_->nodeAdded(ref);
    return ref;
}

// Recurses into the children before reporting the node itself, so the observer sees children
// before their parent while the whole subtree is still attached.
void OptionTree::notifyDeleting(TreeNode& node) {
    for (auto& c : node.children_) notifyDeleting(*c);
    if (observer_) observer_->nodeDeleting(node);
}

// Every notification is sent before the erase; the erase destroys the owning unique_ptr, which
// frees the node, its record and its subtree, so the reference must not be used afterwards. If the
// node is not found in its sibling list, it is only reported and nothing is erased.
void OptionTree::deleteNode(TreeNode& node) {
    notifyDeleting(node);
    auto& siblings = node.parent_ ? node.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &node; });
    if (it != siblings.end()) siblings.erase(it);
}

// Deletes from the back, one child at a time, so each child's subtree is reported and freed in
// turn until the list is empty.
void OptionTree::deleteChildren(TreeNode& parent) {
    while (!parent.children_.empty()) deleteNode(*parent.children_.back());
}

// --- Addressing by index globals -------------------------------------------------------------

PageKind PageKindAt(int i) noexcept {
    // The fixed nodes are decided by the switch first; only the other indices fall through to the
    // globals. For example, with 3 zones and 2 groups: 17 to 19 give SecZone, 20 Spy, 21 and 22
    // URLs, 23 Section, 24 UserLog, 25 Section, 26 Cookies, 27 UrlHistory and 28 TypedUrl.
    switch (i) {
        case kIESettingsNode:
        case kIEOptionTabsNode:
        case kSecurityZonesNode: return PageKind::Section;
        case kFavoritiesNode: return PageKind::Favorities;
        case kMenuOptionsNode: return PageKind::FileMenu;
        case kToolbarOptionsNode: return PageKind::ToolBar;
        case kScreenOptionsNode: return PageKind::Screen;
        case kDirectoriesNode: return PageKind::Directories;
        case kPagesNode: return PageKind::Pages;
        case kIERestrictionsNode: return PageKind::IERestrictions;
        case kGeneralTabNode: return PageKind::GeneralTab;
        case kSecurityTabNode: return PageKind::SecurityTab;
        case kPrivacyTabNode: return PageKind::PrivacyTab;
        case kContentTabNode: return PageKind::ContentTab;
        case kConnectionsTabNode: return PageKind::ConnectionsTab;
        case kProgramsTabNode: return PageKind::ProgramsTab;
        case kAdvancedTabNode: return PageKind::AdvancedTab;
        default: break;
    }
    if (i < 0) return PageKind::None;
    if (i > kSecurityZonesNode && i < WebSpyIndex) return PageKind::SecZone;
    if (i == WebSpyIndex) return PageKind::Spy;
    if (i > WebSpyIndex && i < UserSettingsIndex) return PageKind::URLs;
    if (i == UserSettingsIndex) return PageKind::Section;
    if (i == UserSettingsIndex + 1) return PageKind::UserLog;
    if (i == ToolsIndex) return PageKind::Section;
    if (i == CookiesIndex) return PageKind::Cookies;
    if (i == HistoryIndex) return PageKind::UrlHistory;
    if (i == TypedUrlsIndex) return PageKind::TypedUrl;
    // Any index past TypedUrlsIndex, or one reached while the globals are still 0, gives None.
    return PageKind::None;
}

// The globals belong to one tree; they only count when they agree with this tree's shape.
TreeNode* WebSpyNode(const OptionTree& tree) noexcept {
    // The check counts only the direct children of "Security Zones", so it matches the tree only
    // while the zone nodes have no children of their own. For example, with 3 zones WebSpyIndex
    // must be 20, and with none it must be 17.
    const TreeNode* zones = tree.nodeAt(kSecurityZonesNode);
    if (!zones || WebSpyIndex != kSecurityZonesNode + static_cast<int>(zones->childCount()) + 1) return nullptr;
    return tree.nodeAt(WebSpyIndex);
}

TreeNode* UserActivityNode(const OptionTree& tree) noexcept {
    const TreeNode* spy = WebSpyNode(tree);
    // "User settings" must come right after the group children of "Web Spy", and "User activity"
    // is its first child, one index further on; for example WebSpyIndex 20 with 2 groups requires
    // 23 and returns node 24.
    if (!spy || UserSettingsIndex != WebSpyIndex + 1 + static_cast<int>(spy->childCount())) return nullptr;
    return tree.nodeAt(UserSettingsIndex + 1);
}

namespace {
// Frees this node's record first and then its children's, in depth-first order; texts, pictures
// and tree shape are left as they were.
void freeRecords(TreeNode& node) noexcept {
    node.freeData();
    for (std::size_t i = 0; i < node.childCount(); ++i) freeRecords(node.child(i));
}
}  // namespace

void FreeNodeRecords(OptionTree& tree) noexcept {
    for (std::size_t i = 0; i < tree.rootCount(); ++i) freeRecords(tree.root(i));
}

// Needs WebSpyIndex to be set already. Tools sits at +2 because +1 is "User activity"; for example
// WebSpyIndex 20 with 2 groups gives 23, 25, 26, 27 and 28.
void SetGroupCountIndices(int groups) noexcept {
    UserSettingsIndex = WebSpyIndex + 1 + groups;
    ToolsIndex = UserSettingsIndex + 2;
    CookiesIndex = UserSettingsIndex + 3;
    HistoryIndex = UserSettingsIndex + 4;
    TypedUrlsIndex = UserSettingsIndex + 5;
}

// A missing zones node counts as 0 zones, and a null node at WebSpyIndex counts as 0 groups, so
// all six globals are always assigned.
void SetIndicesFromTree(const OptionTree& tree) noexcept {
    const TreeNode* zones = tree.nodeAt(kSecurityZonesNode);
    WebSpyIndex = kSecurityZonesNode + static_cast<int>(zones ? zones->childCount() : 0) + 1;
    const TreeNode* spy = tree.nodeAt(WebSpyIndex);
    SetGroupCountIndices(static_cast<int>(spy ? spy->childCount() : 0));
}

namespace {
// Group changes shift only the nodes after the groups; WebSpyIndex and the zones in front of it
// keep their places.
void shiftIndicesBehindGroups(int by) noexcept {
    UserSettingsIndex += by;
    ToolsIndex += by;
    CookiesIndex += by;
    HistoryIndex += by;
    TypedUrlsIndex += by;
}
}  // namespace

TreeNode& AddGroupNode(OptionTree& tree, std::wstring name, std::unique_ptr<TSpyInfo> record, int picture) {
    // Before the first load the globals are 0; take them from the tree as it stands.
    if (!UserActivityNode(tree)) SetIndicesFromTree(tree);
    // After the refresh on the line above, WebSpyIndex is taken to point at "Web Spy", and the
    // group is inserted among its children.
    TreeNode* spy = tree.nodeAt(WebSpyIndex);
    std::size_t position = 0;
    while (position < spy->childCount() && CompareKeyNames(spy->child(position).text(), name) <= 0) ++position;
    TreeNode& node = tree.insertChild(*spy, position, std::move(name), picture);
    node.setData(std::move(record));
    // The globals described the tree before the insert (they were refreshed first if needed), so
    // one shift by +1 makes them fit the new shape.
    shiftIndicesBehindGroups(1);
    return node;
}

// The shift is made wherever the node sat, so the globals stay right only when group is a child of
// "Web Spy" and the globals matched the tree beforehand.
void DeleteGroupNode(OptionTree& tree, TreeNode& group) {
    tree.deleteNode(group);
    shiftIndicesBehindGroups(-1);
}

}  // namespace gv

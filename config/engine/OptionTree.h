// The option tree: the table of contents of the configuration program and the owner of every node
// record. Plain C++; the main window's tree view mirrors it through TreeObserver and TreeNode's
// viewItem slot. Nodes are addressed by absolute index (depth-first, parent before children,
// counting from 0) and, behind "Security Zones", through the six index globals. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "config/engine/NodeRecords.h"

namespace gv {

class OptionTree;

class TreeNode {
public:
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    const std::wstring& text() const noexcept { return text_; }
    void setText(std::wstring text) { text_ = std::move(text); }
    // Every node uses the same picture of the tree's image list as image and selected image.
    int imageIndex() const noexcept { return image_; }
    int selectedIndex() const noexcept { return image_; }
    void setImageIndex(int image) noexcept { image_ = image; }

    // The node's record (the Data link); null when the node has none.
    TNodeRecord* data() const noexcept { return data_.get(); }
    template <class T>
    T* dataAs() const noexcept {
        return dynamic_cast<T*>(data_.get());
    }
    // Replaces (and frees) the record the node held.
    void setData(std::unique_ptr<TNodeRecord> record) noexcept { data_ = std::move(record); }
    void freeData() noexcept { data_.reset(); }

    TreeNode* parent() const noexcept { return parent_; }
    // The tree the node belongs to.
    OptionTree& tree() const noexcept { return *tree_; }
    std::size_t childCount() const noexcept { return children_.size(); }
    TreeNode& child(std::size_t i) const { return *children_.at(i); }
    // Position among its siblings (roots: among the roots).
    int index() const noexcept;
    // Position in the depth-first walk of the whole tree.
    int absoluteIndex() const noexcept;

    // Free slot for the window that mirrors the tree (e.g. its HTREEITEM); the engine never reads it.
    void* viewItem = nullptr;

private:
    friend class OptionTree;
    TreeNode(OptionTree& tree, TreeNode* parent, std::wstring text, int image)
        : tree_(&tree), parent_(parent), text_(std::move(text)), image_(image) {}
    int subtreeSize() const noexcept;

    OptionTree* tree_;
    TreeNode* parent_;
    std::wstring text_;
    int image_;
    std::unique_ptr<TNodeRecord> data_;
    std::vector<std::unique_ptr<TreeNode>> children_;
};

// Told about every change of the tree's shape, so a tree view can follow.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    // After the node was added among its parent's children (at node.index()).
    virtual void nodeAdded(TreeNode& node) = 0;
    // Before the node (and with it its subtree) is deleted; children are reported before parents.
    virtual void nodeDeleting(TreeNode& node) = 0;
};

// Absolute indices of the fixed nodes that never move.
enum FixedNode : int {
    kIESettingsNode = 0,
    kFavoritiesNode = 1,
    kMenuOptionsNode = 2,
    kToolbarOptionsNode = 3,
    kScreenOptionsNode = 4,
    kDirectoriesNode = 5,
    kPagesNode = 6,
    kIERestrictionsNode = 7,
    kIEOptionTabsNode = 8,
    kGeneralTabNode = 9,
    kSecurityTabNode = 10,
    kPrivacyTabNode = 11,
    kContentTabNode = 12,
    kConnectionsTabNode = 13,
    kProgramsTabNode = 14,
    kAdvancedTabNode = 15,
    kSecurityZonesNode = 16,
};

// Picture numbers used by the rebuilt parts of the tree.
inline constexpr int kFirstZonePicture = 15;   // zone child i gets 15 + i
inline constexpr int kLoadedGroupPicture = 13;  // a group read from the registry
inline constexpr int kNewGroupPicture = 16;     // a group added on the Web Spy page or by an import

class OptionTree {
public:
    // Builds the fixed tree of the design: 24 nodes in three roots, no records.
    OptionTree();
    ~OptionTree();
    OptionTree(const OptionTree&) = delete;
    OptionTree& operator=(const OptionTree&) = delete;

    void setObserver(TreeObserver* observer) noexcept { observer_ = observer; }

    std::size_t rootCount() const noexcept { return roots_.size(); }
    TreeNode& root(std::size_t i) const { return *roots_.at(i); }
    // Number of nodes in the whole tree.
    int count() const noexcept;
    // The node at an absolute index; null when out of range.
    TreeNode* nodeAt(int absoluteIndex) const noexcept;

    // Appends a child at the end of parent's children.
    TreeNode& addChild(TreeNode& parent, std::wstring text, int image);
    // Inserts a child at `position` among parent's children (past the end: appended).
    TreeNode& insertChild(TreeNode& parent, std::size_t position, std::wstring text, int image);
    // Deletes the node with its subtree and their records.
    void deleteNode(TreeNode& node);
    void deleteChildren(TreeNode& parent);

private:
    friend class TreeNode;
    std::vector<std::unique_ptr<TreeNode>> roots_;
    TreeObserver* observer_ = nullptr;
    void notifyDeleting(TreeNode& node);
};

// Index globals: absolute indices of the nodes behind "Security Zones". All 0 until the first
// load. Loading sets all six; adding or deleting a group moves the last five (AddGroupNode,
// DeleteGroupNode); an import that replaces the groups resets them (SetGroupCountIndices).
extern int WebSpyIndex;        // "Web Spy" = 16 + zones + 1
extern int UserSettingsIndex;  // "User settings" = WebSpyIndex + 1 + groups; "User activity" is + 1
extern int ToolsIndex;         // UserSettingsIndex + 2
extern int CookiesIndex;       // UserSettingsIndex + 3
extern int HistoryIndex;       // UserSettingsIndex + 4
extern int TypedUrlsIndex;     // UserSettingsIndex + 5

// The page the main window creates for the node at an absolute index.
enum class PageKind {
    None,  // no node there
    Section,
    Favorities,
    FileMenu,
    ToolBar,
    Screen,
    Directories,
    Pages,
    IERestrictions,
    GeneralTab,
    SecurityTab,
    PrivacyTab,
    ContentTab,
    ConnectionsTab,
    ProgramsTab,
    AdvancedTab,
    SecZone,  // a security zone (between 16 and WebSpyIndex)
    Spy,      // the "Web Spy" node
    URLs,     // a Web Spy group
    UserLog,
    Cookies,
    UrlHistory,
    TypedUrl,
};

// The page class for `index`, tested in the order of the main window's page switch.
PageKind PageKindAt(int index) noexcept;

// Nodes reached through the index globals; null while the globals do not match this tree's shape
// (before the first load, or for another tree than the one loaded last).
TreeNode* WebSpyNode(const OptionTree& tree) noexcept;
TreeNode* UserActivityNode(const OptionTree& tree) noexcept;

// Releases every record of the tree; nodes keep texts, pictures and places.
void FreeNodeRecords(OptionTree& tree) noexcept;

// Sets UserSettingsIndex and the tool indices for `groups` children of "Web Spy".
void SetGroupCountIndices(int groups) noexcept;
// Sets all six globals from the tree as it stands (zone and group children counted).
void SetIndicesFromTree(const OptionTree& tree) noexcept;

// Adds a group child to "Web Spy" with its record, in the registry's order of names
// (CompareKeyNames; after groups whose names compare equal), so the tree shows the groups in the
// order the browser helper takes them; moves the indices behind the groups by one.
TreeNode& AddGroupNode(OptionTree& tree, std::wstring name, std::unique_ptr<TSpyInfo> record,
                       int picture = kNewGroupPicture);
// Deletes a group child (with its record) and moves the indices behind it back by one.
void DeleteGroupNode(OptionTree& tree, TreeNode& group);

}  // namespace gv

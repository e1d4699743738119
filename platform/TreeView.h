// The tree view that mirrors a tree model: items are addressed by absolute index (depth-first,
// parents before children), and a change of selection is reported after a short delay, so a
// handler may select another node without re-entering itself.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Unique.h"

namespace gv {

struct TreeItem {
    std::wstring text;
    int image = -1;
    std::vector<TreeItem> children;
};

class TreeView {
public:
    // Delay between the control's change of selection and onChange.
    static constexpr UINT kChangeDelayMs = 15;

    TreeView() = default;
    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;
    ~TreeView();

    // A read-only tree with hot tracking, selection kept visible, 21 pixels indent.
    bool create(HWND parent, int id, HIMAGELIST images);
    HWND hwnd() const noexcept { return hwnd_; }

    // Inserts an item among the children of `parent` (nullptr for a root) after the sibling
    // `after` (TVI_FIRST, TVI_LAST or an item); expands the parent.
    HTREEITEM insertItem(HTREEITEM parent, const std::wstring& text, int image, HTREEITEM after = TVI_LAST);
    // Deletes the item with its children without reporting a change of selection.
    void deleteItem(HTREEITEM item);
    // While a scope lives, changes of selection are not reported (rebuilding the tree).
    class QuietScope {
    public:
        explicit QuietScope(TreeView& tree) : tree_(tree) { ++tree_.quiet_; }
        ~QuietScope() { --tree_.quiet_; }
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;

    private:
        TreeView& tree_;
    };
    // Replaces every item; all items expanded, nothing selected, no change reported.
    void setItems(const std::vector<TreeItem>& roots);
    int count() const;
    int selectedIndex() const;
    // Selects the item at `index` (-1 clears); the change is reported after the delay.
    void select(int index);
    // Selects without reporting a change.
    void selectQuietly(int index);
    std::wstring text(int index) const;
    int image(int index) const;
    HTREEITEM itemAt(int index) const;
    int indexOf(HTREEITEM item) const;

    // Runs on the main thread kChangeDelayMs after the last change of selection.
    std::function<void()> onChange;
    // Parent's WM_NOTIFY for the tree; true when handled.
    bool handleNotify(NMHDR* hdr, LRESULT& result);
    // Reports a pending change at once (for callers that must not wait for the timer).
    void flushChange();
    bool changePending() const noexcept { return pending_; }

private:
    static LRESULT CALLBACK subclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;
    void insert(HTREEITEM parent, const TreeItem& item);
    friend class QuietScope;
    void fire();
    HWND hwnd_ = nullptr;
    bool pending_ = false;
    int quiet_ = 0;
    UniqueGdi font_;
};

}  // namespace gv

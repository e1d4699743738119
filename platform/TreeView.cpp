// Tree view over the common control.
#include "platform/TreeView.h"

#include "platform/Guard.h"

namespace gv {

namespace {
// Identifies this subclass; SetWindowSubclass, RemoveWindowSubclass and the WM_NCDESTROY path must
// all use the same value.
constexpr UINT_PTR kSubclassId = 0x6776;
// Timer that delays the change report; it is restarted on each change.
constexpr UINT_PTR kChangeTimer = 1;

// Pre-order step: the first child, or else the next sibling of the item or of its nearest ancestor
// that has one. For root A with children B and C, the order is A, B, C. After C the walk climbs to
// A, which has no sibling, and returns nullptr.
HTREEITEM nextInWalk(HWND tree, HTREEITEM item) {
    if (HTREEITEM child = TreeView_GetChild(tree, item)) return child;
    while (item) {
        if (HTREEITEM sibling = TreeView_GetNextSibling(tree, item)) return sibling;
        item = TreeView_GetParent(tree, item);
    }
    return nullptr;
}
}  // namespace

// Needed only while the window still exists; WM_NCDESTROY already removes the subclass and clears
// hwnd_.
TreeView::~TreeView() {
    if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, &TreeView::subclassProc, kSubclassId);
}

bool TreeView::create(HWND parent, int id, HIMAGELIST images) {
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                TVS_SHOWSELALWAYS | TVS_TRACKSELECT,
                            0, 0, 100, 100, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    TreeView_SetImageList(hwnd_, images, TVSIL_NORMAL);
    TreeView_SetIndent(hwnd_, 21);
    // Arial 8 points at the screen's resolution.
    HDC dc = GetDC(hwnd_);
    // A negative height asks for the character height. At 96 dpi, 8 × 96 / 72 ≈ 10.67, which
    // MulDiv rounds to 11, giving -11.
    const int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(hwnd_, dc);
    font_.reset(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
    if (font_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // The object's address rides with the subclass, so the object must outlive the subclass; the
    // destructor removes it.
    SetWindowSubclass(hwnd_, &TreeView::subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    return true;
}

// Recursive and without touching quiet_, so its callers must hold quiet_. Each item that has
// children is expanded.
void TreeView::insert(HTREEITEM parent, const TreeItem& item) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<wchar_t*>(item.text.c_str());
    ins.item.iImage = item.image;
    ins.item.iSelectedImage = item.image;
    HTREEITEM h = TreeView_InsertItem(hwnd_, &ins);
    for (const auto& child : item.children) insert(h, child);
    if (!item.children.empty()) TreeView_Expand(hwnd_, h, TVE_EXPAND);
}

// quiet_ keeps any selection change caused by the insertion from being reported. A null parent
// inserts at the root.
HTREEITEM TreeView::insertItem(HTREEITEM parent, const std::wstring& text, int image, HTREEITEM after) {
    ++quiet_;
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<wchar_t*>(text.c_str());
    ins.item.iImage = image;
    ins.item.iSelectedImage = image;
    HTREEITEM h = TreeView_InsertItem(hwnd_, &ins);
    if (parent) TreeView_Expand(hwnd_, parent, TVE_EXPAND);
    --quiet_;
    return h;
}

void TreeView::deleteItem(HTREEITEM item) {
    if (!item) return;
    ++quiet_;
    TreeView_DeleteItem(hwnd_, item);
    --quiet_;
}

// Redraw is off while the tree is rebuilt. quiet_ mutes the selection changes that clearing
// causes. A report already queued is dropped, so a rebuild never fires onChange.
void TreeView::setItems(const std::vector<TreeItem>& roots) {
    ++quiet_;
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(hwnd_);
    for (const auto& root : roots) insert(TVI_ROOT, root);
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
    --quiet_;
    pending_ = false;
    KillTimer(hwnd_, kChangeTimer);
}

int TreeView::count() const { return static_cast<int>(TreeView_GetCount(hwnd_)); }

// Indices count every item in pre-order, collapsed or not, so this takes index steps. A negative
// or too large index gives nullptr.
HTREEITEM TreeView::itemAt(int index) const {
    if (index < 0) return nullptr;
    HTREEITEM item = TreeView_GetRoot(hwnd_);
    for (int i = 0; item && i < index; ++i) item = nextInWalk(hwnd_, item);
    return item;
}

int TreeView::indexOf(HTREEITEM target) const {
    int i = 0;
    for (HTREEITEM item = TreeView_GetRoot(hwnd_); item; item = nextInWalk(hwnd_, item), ++i)
        if (item == target) return i;
    return -1;
}

int TreeView::selectedIndex() const {
    HTREEITEM sel = TreeView_GetSelection(hwnd_);
    return sel ? indexOf(sel) : -1;
}

// A real item is reported through TVN_SELCHANGEDW and handleNotify. Only the empty selection
// queues the report here.
void TreeView::select(int index) {
    HTREEITEM item = itemAt(index);
    TreeView_SelectItem(hwnd_, item);
    if (!item) {
        // Clearing the selection may not notify; report it all the same.
        pending_ = true;
        SetTimer(hwnd_, kChangeTimer, kChangeDelayMs, nullptr);
    }
}

void TreeView::selectQuietly(int index) {
    ++quiet_;
    TreeView_SelectItem(hwnd_, itemAt(index));
    --quiet_;
}

std::wstring TreeView::text(int index) const {
    HTREEITEM item = itemAt(index);
    if (!item) return {};
    // Text longer than 511 characters comes back cut off.
    wchar_t buf[512] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buf;
    tv.cchTextMax = 512;
    TreeView_GetItem(hwnd_, &tv);
    return buf;
}

int TreeView::image(int index) const {
    HTREEITEM item = itemAt(index);
    if (!item) return -1;
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE;
    tv.hItem = item;
    TreeView_GetItem(hwnd_, &tv);
    return tv.iImage;
}

bool TreeView::handleNotify(NMHDR* hdr, LRESULT& result) {
    if (hdr->hwndFrom != hwnd_) return false;
    // The report is delayed, not sent at once. Each change restarts the same timer, so a quick run
    // of changes, such as holding an arrow key, gives one onChange after kChangeDelayMs without
    // changes.
    if (hdr->code == TVN_SELCHANGEDW) {
        if (!quiet_) {
            pending_ = true;
            SetTimer(hwnd_, kChangeTimer, kChangeDelayMs, nullptr);
        }
        result = 0;
        return true;
    }
    return false;
}

// Sends a queued report at once instead of waiting for the timer.
void TreeView::flushChange() {
    if (pending_) fire();
}

// The timer and the flag are cleared before the callback, so a callback that changes the selection
// can queue a fresh report.
void TreeView::fire() {
    KillTimer(hwnd_, kChangeTimer);
    pending_ = false;
    if (onChange) onChange();
}

LRESULT CALLBACK TreeView::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) noexcept {
    auto* self = reinterpret_cast<TreeView*>(data);
    if (msg == WM_TIMER && wp == kChangeTimer) {
        guardedVoid([&] { self->fire(); });
        return 0;
    }
    // The last message a window gets. The subclass is removed and hwnd_ is cleared, so the
    // destructor does not touch a destroyed handle.
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &TreeView::subclassProc, kSubclassId);
        self->hwnd_ = nullptr;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace gv

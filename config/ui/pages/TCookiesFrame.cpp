// The page of "Cookies": the selected user's cookie files with a check mark each, the content of
// the selected one in the help area, and deleting the ticked ones from the disk at once.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/engine/Cookies.h"
#include "config/engine/Messages.h"
#include "config/ui/OptFrame.h"
#include "config/ui/pages/ToolPagesRes.h"
#include "platform/Hints.h"
#include "platform/Window.h"

namespace gv {

namespace {

// Shown by Delete when no row was ticked.
constexpr wchar_t kSelectSomeCookies[] = L"Select some cookies !";

// The input prompt of the search: OK gives the text typed.
class TSearchCookieDlg final : public Dialog {
public:
    // Set only when OK is pressed. btnSearchCookiesClick reads it after runModal returns IDOK.
    std::wstring text;

protected:
    BOOL onInit() override {
        centreOnOwner(hwnd());
        return TRUE;
    }
    bool onCommand(int id, int code, HWND ctrl) override {
        // The edit is read before the base handler gets the command; Cancel leaves text unchanged.
        if (id == IDOK) text = windowText(item(IDC_COOKIES_SEARCHTEXT));
        return Dialog::onCommand(id, code, ctrl);
    }
};

}  // namespace

class TCookiesFrame final : public TOptFrame {
public:
    // Pixels kept at the body's right for the button column, in layoutBody.
    static constexpr int kButtonColumn = 110;

    TCookiesFrame() : TOptFrame(PageKind::Cookies, IDD_COOKIES_PAGE) {}

    // Re-reads the cookie folder on every load, refills the list, selects the first row and shows
    // its content. With no files no row is selected, ListBox1Click returns at once, and the help
    // area stays empty.
    void LoadPage() override {
        if (!prepared_) prepare();
        setDescription(L"");
        HWND list = item(IDC_COOKIES_LIST);
        CookiesFolder = GetCookiesFolder();
        const std::vector<std::wstring> names = ListCookieFiles(CookiesFolder);
        withoutRedraw([&] {
            ListView_DeleteAllItems(list);
            // Reserves room for all rows before the inserts.
            ListView_SetItemCount(list, static_cast<int>(names.size()));
            int row = 0;
            for (const auto& name : names) {
                LVITEMW it{};
                it.mask = LVIF_TEXT;
                it.iItem = row++;
                it.pszText = const_cast<wchar_t*>(name.c_str());
                ListView_InsertItem(list, &it);
            }
        });
        // selectRow runs silently, so its selection notice is ignored; the content is shown by the
        // explicit ListBox1Click call instead.
        if (!names.empty()) selectRow(0);
        ListBox1Click();
    }

    void ListBox1Click() {
        const int row = selectedRow();
        if (row < 0) return;
        // The file is read from disk on every call, so the text is current even if the file
        // changed.
        setDescription(CookieFileText(CookiesFolder, rowText(row)));
    }

    void btnCheckAllClick() { checkAll(true); }
    void btnUncheckAllClick() { checkAll(false); }

    // Every ticked row's name is read before any row is removed, so row numbers still match the
    // names. A failed DeleteCookieFile call is ignored.
    void btnDeleteClick() {
        HWND list = item(IDC_COOKIES_LIST);
        std::vector<int> ticked;
        for (int row = 0, n = ListView_GetItemCount(list); row < n; ++row)
            if (ListView_GetCheckState(list, row)) ticked.push_back(row);
        const bool deleted = !ticked.empty();
        for (int row : ticked) (void)DeleteCookieFile(CookiesFolder, rowText(row));
        // The row goes also when the file stays; it comes back with the next load. From the last
        // row up, so no row moves before its turn.
        silently([&] {
            withoutRedraw([&] {
                for (auto row = ticked.rbegin(); row != ticked.rend(); ++row) ListView_DeleteItem(list, *row);
            });
        });
        // After a deletion the selection goes back to the first remaining row.
        if (ListView_GetItemCount(list) > 0) selectRow(0);
        ListBox1Click();
        if (!deleted) CurrentMessages().showMessage(kSelectSomeCookies);
    }

    void btnSearchCookiesClick() {
        TSearchCookieDlg dlg;
        // The prompt is owned by the page's top-level window. Cancel or close ends the search with
        // the selection unchanged.
        if (dlg.runModal(GetModuleHandleW(nullptr), IDD_COOKIES_SEARCH, GetAncestor(hwnd(), GA_ROOT)) != IDOK) return;
        std::vector<std::wstring> rows;
        // Only the names now in the list are searched, so rows already deleted are not found.
        for (int i = 0, n = ListView_GetItemCount(item(IDC_COOKIES_LIST)); i < n; ++i) rows.push_back(rowText(i));
        const int found = FindCookieRow(rows, dlg.text);
        if (found < 0) return;
        selectRow(found);
        ListBox1Click();
    }

    std::wstring CookiesFolder;

protected:
    // The four buttons' notices other than clicks are claimed without action. This relies on their
    // ids running contiguously from IDC_COOKIES_CHECKALL to IDC_COOKIES_DELETE.
    bool onBodyCommand(int id, int code, HWND) override {
        if (code != BN_CLICKED) return id >= IDC_COOKIES_CHECKALL && id <= IDC_COOKIES_DELETE;
        switch (id) {
        case IDC_COOKIES_CHECKALL: btnCheckAllClick(); return true;
        case IDC_COOKIES_UNCHECKALL: btnUncheckAllClick(); return true;
        case IDC_COOKIES_SEARCH: btnSearchCookiesClick(); return true;
        case IDC_COOKIES_DELETE: btnDeleteClick(); return true;
        }
        return false;
    }

    // A click refreshes the content even on an already selected row. LVN_ITEMCHANGED covers
    // keyboard moves, but only when the selected bit turns on, so a row losing selection or a
    // check mark being toggled is ignored. Both are skipped while the page is silent.
    bool onBodyMessage(UINT msg, WPARAM, LPARAM lp, INT_PTR&) override {
        if (msg == WM_SIZE) layoutBody();
        if (msg == WM_NOTIFY) {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
            if (hdr->idFrom == IDC_COOKIES_LIST && hdr->code == NM_CLICK && !isSilent()) ListBox1Click();
            if (hdr->idFrom == IDC_COOKIES_LIST && hdr->code == LVN_ITEMCHANGED && !isSilent()) {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lp);
                if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) ListBox1Click();
            }
        }
        // Returns false so the base class still handles every message.
        return false;
    }

private:
    // Runs once, at the first load, when the dialog's controls exist. The column's width of 200
    // holds only until layoutBody sets it.
    void prepare() {
        prepared_ = true;
        HWND list = item(IDC_COOKIES_LIST);
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        LVCOLUMNW col{};
        col.mask = LVCF_WIDTH;
        col.cx = 200;
        ListView_InsertColumn(list, 0, &col);
        hints_.add(item(IDC_COOKIES_CHECKALL), L"Select all cookies");
        hints_.add(item(IDC_COOKIES_UNCHECKALL), L"Unselect all cookies");
        hints_.add(item(IDC_COOKIES_SEARCH), L"Search a cookie");
        hints_.add(item(IDC_COOKIES_DELETE), L"Delete selected cookies");
        layoutBody();
    }

    // The first selected row, or -1 when none is selected.
    int selectedRow() const { return ListView_GetNextItem(item(IDC_COOKIES_LIST), -1, LVNI_SELECTED); }

    void selectRow(int row) {
        silently([&] {
            HWND list = item(IDC_COOKIES_LIST);
            // The row is made focused as well as selected, so keyboard moves continue from it.
            ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(list, row, FALSE);
        });
    }

    std::wstring rowText(int row) const {
        // Names longer than MAX_PATH are cut. The zeroed buffer gives an empty name if nothing is
        // copied.
        wchar_t buf[MAX_PATH + 1] = {};
        ListView_GetItemText(item(IDC_COOKIES_LIST), row, 0, buf, MAX_PATH);
        return buf;
    }

    void checkAll(bool on) {
        // Row -1 is every row, in one call.
        withoutRedraw([&] { ListView_SetCheckState(item(IDC_COOKIES_LIST), -1, on); });
    }

    // Changes the list with its drawing off, then draws it once.
    template <class F>
    void withoutRedraw(F&& change) {
        HWND list = item(IDC_COOKIES_LIST);
        // The list is invalidated after redraw is turned back on, because changes made while
        // drawing was off are not painted by themselves.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        change();
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }

    // The list takes the page's left part; the buttons stand in a column at its right.
    void layoutBody() {
        // With a client width of 500, the list is 390 pixels wide and its column is 390 less the
        // scroll bar and 4, never under 50. The buttons keep their sizes, centred in the right 110
        // pixels, starting at y 8 with 6 pixels between them.
        RECT r{};
        GetClientRect(body(), &r);
        const int w = r.right, h = r.bottom;
        HWND list = item(IDC_COOKIES_LIST);
        SetWindowPos(list, nullptr, 0, 0, std::max(0, w - kButtonColumn), h, SWP_NOZORDER | SWP_NOACTIVATE);
        ListView_SetColumnWidth(list, 0, std::max(50, w - kButtonColumn - GetSystemMetrics(SM_CXVSCROLL) - 4));
        int y = 8;
        for (int id : {IDC_COOKIES_CHECKALL, IDC_COOKIES_UNCHECKALL, IDC_COOKIES_SEARCH, IDC_COOKIES_DELETE}) {
            RECT b{};
            GetWindowRect(item(id), &b);
            SetWindowPos(item(id), nullptr, w - kButtonColumn + (kButtonColumn - (b.right - b.left)) / 2, y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            y += (b.bottom - b.top) + 6;
        }
    }

    // Tooltips for the four buttons, added in prepare.
    Hints hints_;
    bool prepared_ = false;
};

namespace {
// Registers the page factory during static initialization.
const bool registered = [] {
    RegisterPage(PageKind::Cookies, [] { return std::make_unique<TCookiesFrame>(); });
    return true;
}();
}  // namespace

}  // namespace gv

// The page of "History": the URL history of the user who runs the program, earliest visit first,
// with the selected entry's title and address, opening an address, and deleting one address or
// the whole history at once. The column widths live in the settings store.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "config/engine/UrlHistoryColumns.h"
#include "config/ui/OptFrame.h"
#include "config/ui/Program.h"
#include "config/ui/pages/ToolPagesRes.h"
#include "platform/Hints.h"
#include "platform/Skins.h"
#include "platform/UrlHistory.h"
#include "platform/WebLabel.h"

namespace gv {

// List rows store in lParam the index of their entry in UrlHistory1's items. That index stays
// fixed when earlier rows are deleted, and cmdDeleteURLClick relies on it.
class TUrlHistoryFrame final : public TOptFrame {
public:
    static constexpr int kPanelHeight = 70;

    TUrlHistoryFrame() : TOptFrame(PageKind::UrlHistory, IDD_URLHISTORY_PAGE) {
        // Ascending order of last visit puts the earliest visit first.
        UrlHistory1.sortField = TUrlHistory::SortField::LastVisited;
        UrlHistory1.ascending = true;
    }

    void LoadPage() override {
        if (!prepared_) prepare();
        for (int id : {IDC_URLHISTORY_TITLE, IDC_URLHISTORY_URL, IDC_URLHISTORY_COUNT}) setText(id, L"");
        HWND list = item(IDC_URLHISTORY_LIST);
        for (size_t i = 0; i < kUrlHistoryColumns.size(); ++i) {
            // With no settings store, each column falls back to its default width. These widths
            // replace the ones prepare set.
            const int width = SettingsStore ? ReadColumnWidth(*SettingsStore, kUrlHistoryColumns[i]) : kUrlHistoryColumns[i].defaultWidth;
            ListView_SetColumnWidth(list, static_cast<int>(i), width);
        }
        // The refresh runs before the labels are shown, so they appear already filled in.
        cmdRefreshClick();
        for (int id : {IDC_URLHISTORY_TOTAL, IDC_URLHISTORY_COUNT, IDC_URLHISTORY_TITLECAPTION, IDC_URLHISTORY_TITLE,
                       IDC_URLHISTORY_URLCAPTION, IDC_URLHISTORY_URL})
            ShowWindow(item(id), SW_SHOW);
        SetFocus(list);
    }

    void StorePage() override {
        if (!SettingsStore) return;
        HWND list = item(IDC_URLHISTORY_LIST);
        for (size_t i = 0; i < kUrlHistoryColumns.size(); ++i)
            SettingsStore->WriteNumber(kUrlHistoryColumns[i].key, ListView_GetColumnWidth(list, static_cast<int>(i)));
        SettingsStore->UpdateFile(true);
    }

    void cmdRefreshClick() {
        // The sort field is set again before every enumeration, so a refresh always orders by last
        // visit.
        UrlHistory1.sortField = TUrlHistory::SortField::LastVisited;
        UrlHistory1.Enumerate();
        HWND list = item(IDC_URLHISTORY_LIST);
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ListView_DeleteAllItems(list);
        int row = 0;
        for (const auto& e : UrlHistory1.Items()) {
            const std::wstring visited = DateTimeText(e.lastVisited);
            LVITEMW it{};
            it.mask = LVIF_TEXT | LVIF_PARAM;
            it.iItem = row;
            it.pszText = const_cast<wchar_t*>(visited.c_str());
            // Column 0 holds the visit time, and columns 1 to 4 hold title, address, last update
            // and expiry. sListView1Change and cmdGoURLClick read the address from column 2.
            it.lParam = row;  // the row's entry in the component's list
            ListView_InsertItem(list, &it);
            const std::wstring cells[] = {e.title, e.url, DateTimeText(e.lastUpdated), DateTimeText(e.expires)};
            for (int c = 0; c < 4; ++c) ListView_SetItemText(list, row, c + 1, const_cast<wchar_t*>(cells[c].c_str()));
            ++row;
        }
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        // Selecting row 0 raises a notification, but sListView1Change is also called directly.
        // That way an empty list still clears the labels and disables the buttons.
        if (row > 0) ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        sListView1Change();
    }

    void sListView1Change() {
        HWND list = item(IDC_URLHISTORY_LIST);
        const int row = selectedRow();
        // Go and Delete are enabled only while a row is selected.
        EnableWindow(item(IDC_URLHISTORY_GO), row >= 0);
        EnableWindow(item(IDC_URLHISTORY_DELETE), row >= 0);
        if (row >= 0) {
            setText(IDC_URLHISTORY_TITLE, cell(row, 1));
            setText(IDC_URLHISTORY_URL, cell(row, 2));
            // The count and Delete all are updated only while a row is selected. Without a
            // selection, they keep their last state.
            const int count = ListView_GetItemCount(list);
            setText(IDC_URLHISTORY_COUNT, std::to_wstring(count));
            EnableWindow(item(IDC_URLHISTORY_DELETEALL), count > 0);
        } else {
            setText(IDC_URLHISTORY_TITLE, L"");
            setText(IDC_URLHISTORY_URL, L"");
        }
    }

    void cmdGoURLClick() {
        const int row = selectedRow();
        if (row >= 0) OpenLink(cell(row, 2));
    }

    // Every entry of that address goes, not only the one shown. The component knows them from
    // the last refresh and deletes each where it lies: no walk of the whole history.
    void cmdDeleteURLClick() {
        const int row = selectedRow();
        if (row < 0) return;
        LVITEMW it{};
        it.mask = LVIF_PARAM;
        it.iItem = row;
        const auto& items = UrlHistory1.Items();
        // lParam is used instead of the row, because deleted rows shift later rows up while their
        // lParam still points at their entry. An index outside items returns without deleting.
        if (!ListView_GetItem(item(IDC_URLHISTORY_LIST), &it) || it.lParam < 0 || static_cast<size_t>(it.lParam) >= items.size()) return;
        // DeleteTarget keeps the last address deleted. Delete all clears it.
        DeleteTarget = items[static_cast<size_t>(it.lParam)].url;
        UrlHistory1.DeleteUrl(DeleteTarget);
        ListView_DeleteItem(item(IDC_URLHISTORY_LIST), row);
        sListView1Change();
    }

    void cmdDeleteAllClick() {
        DeleteTarget.clear();
        UrlHistory1.ClearHistory();
        HWND list = item(IDC_URLHISTORY_LIST);
        // Redraw is held off while the rows are removed, then the list repaints once.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ListView_DeleteAllItems(list);
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        sListView1Change();
    }

    TUrlHistory UrlHistory1;
    std::wstring DeleteTarget;

protected:
    bool onBodyCommand(int id, int code, HWND) override {
        // Ids outside DELETEALL..REFRESH go back to the caller. Inside that range, codes other
        // than a click are consumed without doing anything.
        if (id < IDC_URLHISTORY_DELETEALL || id > IDC_URLHISTORY_REFRESH) return false;
        if (code != BN_CLICKED) return true;
        switch (id) {
        case IDC_URLHISTORY_DELETEALL: cmdDeleteAllClick(); break;
        case IDC_URLHISTORY_DELETE: cmdDeleteURLClick(); break;
        case IDC_URLHISTORY_GO: cmdGoURLClick(); break;
        case IDC_URLHISTORY_REFRESH: cmdRefreshClick(); break;
        }
        return true;
    }

    bool onBodyMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) override {
        switch (msg) {
        // Returning false leaves the message to default handling after the controls are laid out
        // again.
        case WM_SIZE: layoutBody(); return false;
        case WM_CTLCOLORSTATIC: {
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
            if (id != IDC_URLHISTORY_COUNT && id != IDC_URLHISTORY_TITLE && id != IDC_URLHISTORY_URL) return false;
            HDC dc = reinterpret_cast<HDC>(wp);
            result = reinterpret_cast<INT_PTR>(skins().controlColor(dc));
            // Only the count, title and address values are drawn in blue on the skin's background.
            // All other static controls keep their default colours.
            SetTextColor(dc, RGB(0, 0, 255));
            return true;
        }
        case WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
            if (hdr->idFrom == IDC_URLHISTORY_LIST && hdr->code == LVN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lp);
                // Only a change in the selected bit refreshes the labels. After this check, the
                // message falls through to the header check below.
                if ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) sListView1Change();
            }
            // A column is never dragged narrower than its smallest width.
            if (hdr->code == HDN_ITEMCHANGINGW || hdr->code == HDN_ITEMCHANGINGA) {
                const auto* h = reinterpret_cast<const NMHEADERW*>(lp);
                if (h->pitem && (h->pitem->mask & HDI_WIDTH) && h->iItem >= 0 &&
                    h->iItem < static_cast<int>(kUrlHistoryColumns.size()) && h->pitem->cxy < kUrlHistoryColumns[h->iItem].minWidth) {
                    // A dialog answers a notification through its message result.
                    SetWindowLongPtrW(body(), DWLP_MSGRESULT, TRUE);
                    // Returning TRUE for HDN_ITEMCHANGING cancels the width change, so a drag past
                    // the minimum width is refused.
                    result = TRUE;
                    return true;
                }
            }
            return false;
        }
        }
        return false;
    }

private:
    // Returns -1 when no row is selected.
    int selectedRow() const { return ListView_GetNextItem(item(IDC_URLHISTORY_LIST), -1, LVNI_SELECTED); }

    std::wstring cell(int row, int column) const {
        wchar_t buf[2084] = {};
        // Text longer than the buffer is cut at the buffer's size.
        ListView_GetItemText(item(IDC_URLHISTORY_LIST), row, column, buf, 2084);
        return buf;
    }

    void prepare() {
        // LoadPage calls prepare only while the flag is false, so the columns and hints are added
        // once.
        prepared_ = true;
        hideDescription();
        HWND list = item(IDC_URLHISTORY_LIST);
        ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        for (size_t i = 0; i < kUrlHistoryColumns.size(); ++i) {
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<wchar_t*>(kUrlHistoryColumns[i].caption);
            // The columns start at their default widths, and LoadPage then replaces these with the
            // stored widths.
            col.cx = kUrlHistoryColumns[i].defaultWidth;
            ListView_InsertColumn(list, static_cast<int>(i), &col);
        }
        hints_.add(item(IDC_URLHISTORY_DELETEALL), L"Delete all entries in the list");
        hints_.add(item(IDC_URLHISTORY_DELETE), L"Delete the selected URL");
        hints_.add(item(IDC_URLHISTORY_GO), L"Go to the selected URL");
        hints_.add(item(IDC_URLHISTORY_REFRESH), L"Refresh the list");
        layoutBody();
    }

    // The list fills the page above the bottom panel; the labels stand at the panel's left, the
    // buttons in a row at its top right.
    void layoutBody() {
        RECT r{};
        GetClientRect(body(), &r);
        // The list takes everything above the panel, and top never goes below 0. For example, a
        // client 400 pixels high gives top = 330.
        const int w = r.right, top = std::max(0, static_cast<int>(r.bottom) - kPanelHeight);
        SetWindowPos(item(IDC_URLHISTORY_LIST), nullptr, 0, 0, w, top, SWP_NOZORDER | SWP_NOACTIVATE);
        int x = w - 6;
        // The buttons are laid out right to left, 6 pixels in from the edge with 4 pixels between
        // them. After the loop, x is the left edge of the leftmost button.
        for (int id : {IDC_URLHISTORY_REFRESH, IDC_URLHISTORY_GO, IDC_URLHISTORY_DELETE, IDC_URLHISTORY_DELETEALL}) {
            RECT b{};
            GetWindowRect(item(id), &b);
            x -= b.right - b.left;
            SetWindowPos(item(id), nullptr, x, top + 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            x -= 4;
        }
        const int captions[] = {IDC_URLHISTORY_TOTAL, IDC_URLHISTORY_TITLECAPTION, IDC_URLHISTORY_URLCAPTION};
        const int values[] = {IDC_URLHISTORY_COUNT, IDC_URLHISTORY_TITLE, IDC_URLHISTORY_URL};
        for (int i = 0; i < 3; ++i) {
            RECT c{}, v{};
            GetWindowRect(item(captions[i]), &c);
            GetWindowRect(item(values[i]), &v);
            // The three label rows sit 20 pixels apart. With top = 330, they land at y = 338, 358
            // and 378.
            const int y = top + 8 + i * 20;
            SetWindowPos(item(captions[i]), nullptr, 6, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Each value starts 4 pixels right of its caption, whose own width is kept.
            const int vx = 6 + (c.right - c.left) + 4;
            // The count shares its row with the buttons; title and address take the whole width.
            const int vw = i == 0 ? std::max(10, x - vx - 4) : std::max(10, w - vx - 6);
            SetWindowPos(item(values[i]), nullptr, vx, y, vw, v.bottom - v.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    Hints hints_;
    bool prepared_ = false;
};

namespace {
const bool registered = [] {
    RegisterPage(PageKind::UrlHistory, [] { return std::make_unique<TUrlHistoryFrame>(); });
    return true;
}();
}  // namespace

}  // namespace gv

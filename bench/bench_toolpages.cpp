// What a person waits for on the cookie and URL history pages, in the main window as the program
// shows it: listing 5,000 cookies, showing a 10 MB cookie, deleting 1,000 ticked cookies; and with
// 10,000 history entries, listing them, deleting one address and deleting them all. Prints its
// figures; run by hand under Wine (scripts/wine.sh <build>/out/bench_toolpages.exe). It writes
// the running user's URL history (cleared at the end) and a scratch user under HKEY_USERS.
#include <windows.h>
#include <commctrl.h>
#include <wininet.h>

#include <cstdio>
#include <string>

#include "UiTestSupport.h"
#include "bench/BenchTime.h"
#include "config/engine/OptionTree.h"
#include "config/ui/MainFrm.h"
#include "config/ui/pages/ToolPagesRes.h"
#include "platform/UrlHistory.h"
#include "platform/Window.h"
#include "store/Registry.h"
#include "store/UserContext.h"

using namespace gv;

namespace {

using gv::bench::seconds;

constexpr wchar_t kUser[] = L"GVBENCH_TP";
constexpr wchar_t kUserKey[] = L"GatevaneBench_GVBENCH_TP";
constexpr int kCookies = 5000;
constexpr int kTicked = 1000;
constexpr size_t kBigCookieBytes = 10u << 20;
constexpr int kHistoryEntries = 10000;

HWND pageItem(TMainFrm& frm, int id) { return GetDlgItem(frm.currentPage()->body(), id); }

void click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

void selectRow(HWND list, int row) {
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void benchCookies(TMainFrm& frm, const std::wstring& folder) {
    std::printf("Cookies page, %d cookie files:\n", kCookies);
    const double listing = seconds([&] { test::showNodePage(frm, CookiesIndex); });
    HWND list = pageItem(frm, IDC_COOKIES_LIST);
    std::printf("  listing them (showing the page): %8.3f s, %d rows\n", listing, ListView_GetItemCount(list));
    const double ticking = seconds([&] { click(pageItem(frm, IDC_COOKIES_CHECKALL)); });
    std::printf("  ticking them all:                %8.3f s\n", ticking);
    click(pageItem(frm, IDC_COOKIES_UNCHECKALL));

    // The large one joins the list with the next load, and is then selected after a small one.
    std::string big;
    big.reserve(kBigCookieBytes);
    while (big.size() < kBigCookieBytes) big += "name\nvalue-of-a-very-long-cookie-line\nsite.example/\n1536\n*\n";
    test::writeFile(folder + L"\\bench@big.txt", big);
    test::showNodePage(frm, ToolsIndex);
    test::showNodePage(frm, CookiesIndex);
    list = pageItem(frm, IDC_COOKIES_LIST);
    const auto rows = test::listViewRows(list);
    int bigRow = 0;
    while (bigRow < static_cast<int>(rows.size()) && rows[static_cast<size_t>(bigRow)] != L"bench@big.txt") ++bigRow;
    selectRow(list, bigRow == 0 ? 1 : 0);
    const double showing = seconds([&] { selectRow(list, bigRow); });
    std::printf("  showing a %zu MB cookie:         %8.3f s, %zu characters shown\n", kBigCookieBytes >> 20, showing,
                windowText(frm.currentPage()->memo()).size());

    for (int i = 0; i < kTicked; ++i) ListView_SetCheckState(list, i, TRUE);
    const double deleting = seconds([&] { click(pageItem(frm, IDC_COOKIES_DELETE)); });
    std::printf("  deleting %d ticked cookies:    %8.3f s, %d rows left\n", kTicked, deleting, ListView_GetItemCount(list));
}

bool addVisit(int i) {
    const std::wstring name = L"Visited: bench@http://site" + std::to_wstring(i) + L".bench.example/";
    FILETIME none{};
    return CommitUrlCacheEntryW(name.c_str(), nullptr, none, none, NORMAL_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY, nullptr, 0, nullptr,
                                nullptr) != FALSE;
}

void benchHistory(TMainFrm& frm) {
    TUrlHistory(CreateUrlHistoryStore()).ClearHistory();
    int added = 0;
    for (int i = 0; i < kHistoryEntries; ++i) added += addVisit(i) ? 1 : 0;
    std::printf("URL history page, %d entries:\n", added);
    const double listing = seconds([&] { test::showNodePage(frm, HistoryIndex); });
    HWND list = pageItem(frm, IDC_URLHISTORY_LIST);
    std::printf("  listing them (showing the page): %8.3f s, %d rows\n", listing, ListView_GetItemCount(list));
    selectRow(list, ListView_GetItemCount(list) / 2);
    const double deleting = seconds([&] { click(pageItem(frm, IDC_URLHISTORY_DELETE)); });
    std::printf("  deleting one address:            %8.3f s, %d rows left\n", deleting, ListView_GetItemCount(list));
    const double refreshing = seconds([&] { click(pageItem(frm, IDC_URLHISTORY_REFRESH)); });
    std::printf("  refreshing the list:             %8.3f s, %d rows\n", refreshing, ListView_GetItemCount(list));
    const double clearing = seconds([&] { click(pageItem(frm, IDC_URLHISTORY_DELETEALL)); });
    std::printf("  deleting all:                    %8.3f s, %d entries left\n", clearing, TUrlHistory(CreateUrlHistoryStore()).Enumerate());
}

}  // namespace

// Arguments: "cookies" or "history" runs that part alone.
int wmain(int argc, wchar_t** argv) {
    const std::wstring only = argc > 1 ? argv[1] : L"";
    test::initWindowTestSuite();
    test::ScriptedMessages messages;
    auto globals = std::make_unique<test::ProgramGlobals>(messages, L"gv_bench_toolpages.dat");
    deleteKeyTree(HKEY_USERS, kUserKey);

    const std::wstring folder = test::scratchFolder(L"gv_bench_cookies_");
    for (int i = 0; i < kCookies; ++i)
        test::writeFile(folder + L"\\bench@site" + std::to_wstring(i) + L".txt", "id\n" + std::to_string(i) + "\nsite.example/\n1536\n");
    {
        Registry r;
        r.setRootKey(HKEY_USERS);
        if (!r.openKey(std::wstring(kUserKey) + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", true) ||
            !r.writeString(L"Cookies", folder)) {
            std::printf("cannot set up the scratch user\n");
            return 1;
        }
    }

    auto frm = test::startMainWindow(kUser, kUserKey);
    if (!frm) {
        std::printf("the main window did not start\n");
        return 1;
    }
    if (only != L"history") benchCookies(*frm, folder);
    if (only != L"cookies") benchHistory(*frm);
    frm.reset();

    test::removeScratchFolder(folder);
    Reg.closeKey();
    deleteKeyTree(HKEY_USERS, kUserKey);
    globals.reset();
    return 0;
}

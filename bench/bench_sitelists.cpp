// The steps an administrator waits on with long site lists: showing a group's site list page,
// one Add and one import on it at 100, 10,000 and 100,000 sites, and saving the groups (the first
// save of a list, a save after a one-site change beside a 100,000-site group, a save after one more
// site in that group). Prints its figures; run by hand under Wine and a display
// (scripts/wine.sh <build>/out/bench_sitelists.exe). The registry roots are redirected for this
// process, so the prefix's own settings stay as they are.
#include <windows.h>

#include <cstdio>
#include <string>

#include "MainWindowFixture.h"
#include "bench/BenchTime.h"
#include "base/Unique.h"
#include "config/ui/pages/WebSpyPagesRes.h"
#include "platform/FileDialogs.h"
#include "tests/TestFiles.h"

using namespace gv;
using namespace gv::test;

namespace {

using gv::bench::seconds;

std::wstring site(int i) { return L"site" + std::to_wstring(i) + L".blocked.example"; }

std::vector<std::wstring> sites(int n, int from = 0) {
    std::vector<std::wstring> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v.push_back(site(from + i));
    return v;
}

// One main window for the logged-on user, whose settings lie in the redirected roots.
struct Window {
    Window() {
        frm = startMainWindow([] {
            CurrentUser = GetCurrentUserName();
            UserInfos = {{CurrentUser, CurrentUser, L""}};
            SelectedUser = CurrentUser;
        });
    }
    ~Window() {
        frm.reset();
        Reg.closeKey();
        Modified = false;
    }
    HWND control(int id) const { return GetDlgItem(frm->currentPage()->body(), id); }
    std::unique_ptr<TMainFrm> frm;
};

void pageFigures(const std::wstring& folder) {
    std::printf("site list page (seconds)\n%10s %10s %10s %10s\n", "sites", "show", "one Add", "import");
    const std::wstring file = folder + L"\\import.txt";
    for (int n : {100, 10000, 100000}) {
        std::string lines;
        for (const auto& s : sites(n, 1000000)) lines.append(s.begin(), s.end()).append("\r\n");
        writeFile(file, lines);
        SetFileDialogHook([&](const FileDialogRequest&) -> std::optional<std::wstring> { return file; });

        Window w;
        if (!w.frm) {
            std::printf("the main window could not be made\n");
            return;
        }
        auto record = NewDefaultSpyInfo();
        record->URLs = sites(n);
        const int index = AddGroupNode(w.frm->tree(), L"Long", std::move(record)).absoluteIndex();
        const double show = seconds([&] { showNodePage(*w.frm, index); });
        SetWindowTextW(w.control(IDC_NEWURL), L"one.more.example");
        const double add = seconds([&] { SendMessageW(w.control(IDC_URLS_ADDBTN), BM_CLICK, 0, 0); });
        const double import = seconds([&] { SendMessageW(w.control(IDC_IMPORTLIST), BM_CLICK, 0, 0); });
        const auto rows = SendMessageW(w.control(IDC_URLLIST), LB_GETCOUNT, 0, 0);
        std::printf("%10d %10.3f %10.4f %10.3f%s\n", n, show, add, import,
                    rows == n ? "" : "  (the list does not hold the imported lines)");
        SetFileDialogHook(nullptr);
    }
    DeleteFileW(file.c_str());
}

void saveFigures() {
    std::printf("\nsaving the groups (seconds)\n");
    OptionTree tree;
    const std::wstring user = L"GVBENCH";
    UserInfos = {{user, L"GatevaneBench", L""}};
    CurrentUser = GetCurrentUserName();
    SelectedUser = user;
    RegCloseKey([] {
        HKEY k = nullptr;
        RegCreateKeyExW(HKEY_USERS, L"GatevaneBench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        return k;
    }());
    auto saveNow = [&] {
        std::wstring error;
        const bool ok = SaveGroupsKey(tree, error);
        if (!ok) std::printf("  (the save failed: %ls)\n", error.substr(0, 100).c_str());
    };
    LoadAll(tree);
    for (int n : {10000, 100000}) {
        auto record = NewDefaultSpyInfo();
        record->URLs = sites(n);
        TreeNode& g = AddGroupNode(tree, L"Group of " + std::to_wstring(n), std::move(record));
        std::printf("%-48s %10.3f\n", ("first save of " + std::to_string(n) + " sites").c_str(), seconds(saveNow));
        if (n != 100000) DeleteGroupNode(tree, g);
    }
    TreeNode& small = AddGroupNode(tree, L"Small", NewDefaultSpyInfo());
    small.dataAs<TSpyInfo>()->URLs = {L"a.example"};
    std::printf("%-48s %10.3f\n", "one-site group beside 100,000 sites", seconds(saveNow));
    small.dataAs<TSpyInfo>()->URLs.push_back(L"b.example");
    std::printf("%-48s %10.3f\n", "one-site change beside 100,000 sites", seconds(saveNow));
    std::printf("%-48s %10.3f\n", "nothing changed", seconds(saveNow));
    const double load = seconds([&] { LoadAll(tree); });
    std::printf("%-48s %10.3f\n", "loading the user (100,002 sites)", load);
    std::printf("%-48s %10.3f\n", "save after loading", seconds(saveNow));
    for (std::size_t i = 0; i < WebSpyNode(tree)->childCount(); ++i)
        if (auto* r = WebSpyNode(tree)->child(i).dataAs<TSpyInfo>(); r && r->URLs.size() > 2) r->URLs.push_back(L"c.example");
    std::printf("%-48s %10.3f\n", "one more site in the 100,000-site group", seconds(saveNow));
    deleteKeyTree(HKEY_USERS, L"GatevaneBench");

    // The floor any save or load of such a list stands on: the bare registry calls, one per site,
    // measured in the same run (the figures above move with the machine's load).
    UniqueHKey key;
    RegCreateKeyExW(HKEY_USERS, L"GatevaneBench\\Bare", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
    const auto names = sites(100000);
    const double write = seconds([&] {
        for (const auto& n : names) RegSetValueExW(key.get(), n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), 2);
    });
    const double rewrite = seconds([&] {
        for (const auto& n : names) RegSetValueExW(key.get(), n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), 2);
    });
    const double list = seconds([&] {
        wchar_t name[64];
        for (DWORD i = 0;; ++i) {
            DWORD len = 64;
            if (RegEnumValueW(key.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        }
    });
    std::printf("%-48s %10.3f\n", "bare calls: 100,000 values written", write);
    std::printf("%-48s %10.3f\n", "bare calls: the same written again", rewrite);
    std::printf("%-48s %10.3f\n", "bare calls: 100,000 values listed", list);
    key.reset();
    deleteKeyTree(HKEY_USERS, L"GatevaneBench");
}

}  // namespace

int wmain() {
    initWindowTestSuite();
    // Declared first: everything written below lies in the sandbox, which goes last.
    RegistrySandbox sandbox{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    ScriptedMessages messages;
    ProgramGlobals globals{messages, L"gv_bench_sitelists_" + std::to_wstring(GetCurrentProcessId()) + L".dat"};
    const std::wstring folder = scratchFolder(L"gv_bench_sitelists_");
    pageFigures(folder);
    saveFigures();
    RemoveDirectoryW(folder.c_str());
    for (const auto& m : messages.shown) std::printf("message: %ls\n", m.substr(0, 120).c_str());
    for (const auto& e : messages.errors) std::printf("error: %ls\n", e.substr(0, 120).c_str());
    return 0;
}

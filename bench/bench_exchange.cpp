// Export and import of one site group of 10,000 patterns through the settings file, next to
// writing and reading the same keys with one bare private-profile call per key. Prints its
// figures; run by hand under Wine (scripts/wine.sh <build>/out/bench_exchange.exe).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "config/engine/Exchange.h"
#include "config/engine/OptionTree.h"

using namespace gv;

namespace {

constexpr int kPatterns = 10000;

std::string pattern(int i) { return "site" + std::to_string(i) + ".blocked.example"; }

template <class F>
double seconds(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int wmain() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring dir = std::wstring(tmp) + L"gv_bench_exchange_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring file = dir + L"\\export.ini";
    char ansiDir[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, dir.c_str(), -1, ansiDir, MAX_PATH, nullptr, nullptr);
    const std::string bareFile = std::string(ansiDir) + "\\bare.ini";

    OptionTree tree;
    SetIndicesFromTree(tree);
    auto group = std::make_unique<TSpyInfo>();
    for (int i = 0; i < kPatterns; ++i) {
        const std::string p = pattern(i);
        group->URLs.emplace_back(p.begin(), p.end());
    }
    AddGroupNode(tree, L"Blocked", std::move(group));
    ExchangeChoice choice;
    choice.boxes.fill(false);
    choice.boxes[kBoxWebSpy] = true;
    choice.fileName = file;

    bool ok = true;
    const double exportSeconds = seconds([&] { ok = ExportSettings(tree, choice) && ok; });
    OptionTree target;
    SetIndicesFromTree(target);
    const double importSeconds = seconds([&] { ok = ImportSettings(target, choice) && ok; });
    const size_t imported = WebSpyNode(target) && WebSpyNode(target)->childCount() == 1
                                ? WebSpyNode(target)->child(0).dataAs<TSpyInfo>()->URLs.size()
                                : 0;

    const double bareWrite = seconds([&] {
        WritePrivateProfileStringA("URLsGroups", "0", "Blocked", bareFile.c_str());
        for (int i = 0; i < kPatterns; ++i)
            WritePrivateProfileStringA("Blocked_URLs", std::to_string(i).c_str(), pattern(i).c_str(), bareFile.c_str());
    });
    const double bareRead = seconds([&] {
        char buf[2048];
        for (int i = 0; i < kPatterns; ++i)
            GetPrivateProfileStringA("Blocked_URLs", std::to_string(i).c_str(), "", buf, sizeof buf, bareFile.c_str());
    });

    std::printf("group of %d patterns%s\n", kPatterns, ok ? "" : " (an operation failed)");
    std::printf("%-8s %12s %16s %8s\n", "", "seconds", "bare calls s", "ratio");
    std::printf("%-8s %12.3f %16.3f %7.3fx\n", "export", exportSeconds, bareWrite, exportSeconds / bareWrite);
    std::printf("%-8s %12.3f %16.3f %7.3fx\n", "import", importSeconds, bareRead, importSeconds / bareRead);
    std::printf("patterns imported: %zu\n", imported);

    DeleteFileW(file.c_str());
    DeleteFileA(bareFile.c_str());
    RemoveDirectoryW(dir.c_str());
    return ok && imported == kPatterns ? 0 : 1;
}

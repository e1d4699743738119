// Export and import of many site patterns through the settings file: one group of 10,000 patterns
// and 300 groups of 300, exported into a new file, exported again over that file (the keys then
// replaced where they stand) and imported back. Prints its figures; run by hand under Wine
// (scripts/wine.sh <build>/out/bench_exchange.exe).
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/BenchTime.h"
#include "config/engine/Exchange.h"
#include "config/engine/OptionTree.h"

using namespace gv;

namespace {

using gv::bench::seconds;

// The size in bytes, with the high and low halves joined. It is 0 when the attributes cannot be
// read.
std::uint64_t fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

size_t importedPatterns(const OptionTree& tree) {
    size_t n = 0;
    // The URL lists of the children of the node WebSpyNode returns are summed, so a tree without
    // that node counts 0.
    if (const TreeNode* spy = WebSpyNode(tree))
        for (size_t i = 0; i < spy->childCount(); ++i) n += spy->child(i).dataAs<TSpyInfo>()->URLs.size();
    return n;
}

}  // namespace

int wmain() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // The process id in the folder name keeps runs that happen at the same time apart.
    const std::wstring dir = std::wstring(tmp) + L"gv_bench_exchange_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring file = dir + L"\\export.ini";

    bool ok = true;
    std::printf("%-8s %-10s %10s %12s %12s %10s %10s\n", "groups", "patterns", "file KiB", "export s", "again s",
                "import s", "imported");
    // Both shapes hold 10,000 patterns, so the rows compare one large group against many small
    // ones.
    for (const auto& [groups, perGroup] : {std::pair{1, 10000}, std::pair{300, 300}}) {
        OptionTree tree;
        SetIndicesFromTree(tree);
        for (int g = 0; g < groups; ++g) {
            auto group = NewDefaultSpyInfo();
            group->Disallow = true;
            for (int i = 0; i < perGroup; ++i)
                group->URLs.push_back(L"site" + std::to_wstring(i) + L".group" + std::to_wstring(g) + L".example");
            AddGroupNode(tree, L"Group " + std::to_wstring(g), std::move(group));
        }
        ExchangeChoice choice;
        // Only the web-spy box is chosen, so export and import handle the site patterns alone.
        choice.boxes.fill(false);
        choice.boxes[kBoxWebSpy] = true;
        choice.fileName = file;
        // The file is deleted so that the first export writes a new file and the second writes
        // over it.
        DeleteFileW(file.c_str());

        // ok stands last in the &&, so each operation still runs after an earlier one has failed.
        const double first = seconds([&] { ok = ExportSettings(tree, choice) && ok; });
        const double again = seconds([&] { ok = ExportSettings(tree, choice) && ok; });
        OptionTree target;
        SetIndicesFromTree(target);
        const double import = seconds([&] { ok = ImportSettings(target, choice) && ok; });
        const size_t imported = importedPatterns(target);
        // A count short of groups × perGroup, that is fewer than 10,000, marks the run as failed.
        ok = ok && imported == static_cast<size_t>(groups) * perGroup;
        std::printf("%-8d %-10d %10.0f %12.3f %12.3f %10.3f %10zu\n", groups, groups * perGroup,
                    static_cast<double>(fileSize(file)) / 1024, first, again, import, imported);
    }
    if (!ok) std::printf("an operation failed\n");

    DeleteFileW(file.c_str());
    // The folder is removed only when it is empty, so the export file is deleted first.
    RemoveDirectoryW(dir.c_str());
    return ok ? 0 : 1;
}

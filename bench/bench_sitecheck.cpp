// Cost of one checked navigation against site groups of 10, 1,000 and 10,000 patterns, from the
// registry and from the external settings file, next to the cost of only reading the same
// registry values (the floor set by reading everything afresh at each navigation); and the rate
// of activity-log appends. Prints its figures; run by hand under Wine.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Unique.h"
#include "helper/ActivityLog.h"
#include "helper/CheckWindow.h"
#include "helper/HelperState.h"
#include "helper/SiteCheck.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"

using namespace gv;

namespace {

class QuietWindow final : public TCheckWindow {
public:
    std::optional<bool> toolBarShown() override { return true; }
    bool quit() override { return false; }
    void resumeWatcher() override {}
    void pauseWatcher() override {}
};

constexpr wchar_t kUrl[] = L"http://www.nothing-matches.example/some/page.html?q=1";

// Median time of one call, in microseconds: the machine's other work shows in the mean only.
template <class F>
double microsPerCall(F f) {
    using clock = std::chrono::steady_clock;
    std::vector<double> times;
    f();  // warm the registry and file caches
    const auto start = clock::now();
    do {
        const auto t0 = clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
    } while (times.size() < 5 || clock::now() - start < std::chrono::milliseconds(1500));
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

std::wstring pattern(int i) { return L"site" + std::to_wstring(i) + L".blocked.example"; }

void fillRegistry(int patterns) {
    deleteKeyTree(HKEY_CURRENT_USER, layout::kProgramKey);
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    if (!reg.openKey(std::wstring(layout::kGroupsKey) + L"\\Blocked", true)) return;
    (void)reg.writeInteger(layout::kDisallow, 1);
    (void)reg.writeInteger(layout::kInTheList, 1);
    if (!reg.openKey(layout::kUrlsSubkey, true)) return;
    for (int i = 0; i < patterns; ++i) (void)reg.writeString(pattern(i), L"");
}

// What any check must do at least: the Groups values, the group's values and its site list.
void readFloor() {
    UniqueHKey groups;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, layout::kGroupsKey, 0, KEY_READ, groups.put())) return;
    for (const wchar_t* v : {layout::kKillPopups, layout::kLogUser, layout::kLogFile, layout::kInActive,
                             layout::kInActiveClose, layout::kInActiveTime})
        RegQueryValueExW(groups.get(), v, nullptr, nullptr, nullptr, nullptr);
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD len = 256;
        if (RegEnumKeyExW(groups.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr)) break;
        UniqueHKey group;
        if (RegOpenKeyExW(groups.get(), name, 0, KEY_READ, group.put())) continue;
        for (const wchar_t* v : {layout::kDisallow, layout::kInTheList, layout::kPassControl, layout::kTimeControl,
                                 layout::kPassword, layout::kStartDay, layout::kFinishDay, layout::kStartHour,
                                 layout::kFinishHour, layout::kStartMin, layout::kFinishMin})
            RegQueryValueExW(group.get(), v, nullptr, nullptr, nullptr, nullptr);
        UniqueHKey urls;
        if (RegOpenKeyExW(group.get(), layout::kUrlsSubkey, 0, KEY_READ, urls.put())) continue;
        wchar_t value[16384];
        for (DWORD j = 0;; ++j) {
            DWORD vlen = 16384;
            if (RegEnumValueW(urls.get(), j, value, &vlen, nullptr, nullptr, nullptr, nullptr)) break;
        }
    }
}

std::wstring writeIni(const std::wstring& dir, int patterns) {
    const std::wstring path = dir + L"\\bench.ini";
    std::string text = "[URLsGroups]\r\n0=Blocked\r\n[Blocked]\r\nDisallow=1\r\ninTheList=1\r\n[Blocked_URLs]\r\n";
    for (int i = 0; i < patterns; ++i) {
        text += std::to_string(i) + "=site" + std::to_string(i) + ".blocked.example\r\n";
    }
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return path;
}

}  // namespace

int wmain() {
    // Every HKEY_CURRENT_USER access of this process goes to a throwaway key.
    const std::wstring scratch = L"Software\\GatevaneBench\\" + std::to_wstring(GetCurrentProcessId());
    UniqueHKey sandbox;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, scratch.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sandbox.put(),
                        nullptr) ||
        RegOverridePredefKey(HKEY_CURRENT_USER, sandbox.get())) {
        std::fprintf(stderr, "cannot set up a scratch registry root\n");
        return 1;
    }
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring dir = std::wstring(tmp) + L"gv_bench_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    helperState().updateValues([](THelperValues& v) { v.CurrentUser = L"BENCH"; });

    QuietWindow window;
    std::printf("%-9s %12s %14s %8s %14s %8s %10s\n", "patterns", "floor us", "registry us", "ratio", "file us",
                "ratio", "file read");
    for (int n : {10, 1000, 10000}) {
        fillRegistry(n);
        helperState().updateValues([](THelperValues& v) { v.UseExtSet = false; v.ExtSetFile.clear(); });
        const double floor = microsPerCall(readFloor);
        const double registry = microsPerCall([&] { IsUrlBlocked(window, kUrl); });
        const std::wstring ini = writeIni(dir, n);
        helperState().updateValues([&](THelperValues& v) { v.UseExtSet = true; v.ExtSetFile = ini; });
        const double file = microsPerCall([&] { IsUrlBlocked(window, kUrl); });
        // Patterns the file reader gives back: every one of the section, however long its key list.
        const size_t read = settingsfile::readGroupPatterns(readIniFile(ini).document, L"Blocked").size();
        std::printf("%-9d %12.1f %14.1f %7.2fx %14.1f %7.2fx %10zu\n", n, floor, registry, registry / floor, file,
                    file / floor, read);
        DeleteFileW(ini.c_str());
    }

    const std::wstring log = dir + L"\\bench.log";
    int lines = 0;
    const double perLine = microsPerCall([&] {
        if (AppendLogLine(L"http://www.example.com/page", log, L"BENCH")) ++lines;
    });
    std::printf("log lines appended per second: %.0f (%d lines written)\n", 1e6 / perLine, lines);
    DeleteFileW(log.c_str());
    RemoveDirectoryW(dir.c_str());

    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    sandbox.reset();
    deleteKeyTree(HKEY_CURRENT_USER, scratch);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\GatevaneBench");
    return 0;
}

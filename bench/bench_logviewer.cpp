// The log viewer on activity logs of 1, 20 and 100 MB: how long it takes to open (until the
// window shows and its message queue is idle again), to add a line at the end of the shown text,
// to save, and the memory the process holds then. Each size runs in a child process of its own,
// so each peak is its own. Prints its figures; run by hand under Wine (it needs a display, which
// scripts/wine.sh provides): scripts/wine.sh <build>/out/bench_logviewer.exe
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "config/ui/dialogs/Tlogfrm.h"
#include "config/ui/pages/WebSpyPagesRes.h"
#include "tests/ui/UiTestSupport.h"

using namespace gv;
using namespace gv::test;

namespace {

constexpr int kSizesMb[] = {0, 1, 20, 100};
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// A log of about `mb` megabytes: the header, then navigation lines as the helper writes them.
void makeLog(const std::wstring& path, int mb) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << "[Web sites activity for the user : Kid]\r\nStartDate=1.1.2026\r\n";
    const std::uint64_t target = static_cast<std::uint64_t>(mb) << 20;
    std::string block;
    std::uint64_t written = 0;
    for (long i = 0; written < target; ++i) {
        block.append("KID,http://www.site").append(std::to_string(i % 5000)).append(".example/page?id=").append(std::to_string(i));
        block.append(",1.1.2026,10:00:00\r\n");
        if (block.size() > (1u << 20)) {
            out << block;
            written += block.size();
            block.clear();
        }
    }
}

int runChild(int mb) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    ScriptedMessages messages;
    SetMessages(&messages);
    messages.yesNo = {true};

    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring path = std::wstring(tmp) + L"gv_bench_log_" + std::to_wstring(GetCurrentProcessId()) + L".log";
    makeLog(path, mb);
    PROCESS_MEMORY_COUNTERS_EX before{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&before), sizeof before);

    double openSeconds = 0, editSeconds = 0, saveSeconds = 0;
    std::size_t shownChars = 0;
    PROCESS_MEMORY_COUNTERS_EX open{};
    const auto t0 = Clock::now();
    {
        // The answer runs from a timer, which comes only once the window is shown and painted
        // and no other message waits: then the viewer answers the administrator again.
        DialogAnswer answer(L"View the Log File", [&](HWND dlg) {
            openSeconds = since(t0);
            GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&open), sizeof open);
            HWND memo = GetDlgItem(dlg, IDC_LOGMEMO);
            shownChars = static_cast<std::size_t>(GetWindowTextLengthW(memo));
            const auto t1 = Clock::now();
            const int end = GetWindowTextLengthW(memo);
            SendMessageW(memo, EM_SETSEL, end, end);
            SendMessageW(memo, EM_SCROLLCARET, 0, 0);
            SendMessageW(memo, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"checked\r\n"));
            UpdateWindow(memo);
            editSeconds = since(t1);
            const auto t2 = Clock::now();
            SendMessageW(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
            saveSeconds = since(t2);
            SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        });
        Tlogfrm viewer;
        viewer.Execute(nullptr, path);
    }
    const bool saved = messages.captioned.empty() && messages.asked.size() == 1;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes);
    const std::uint64_t size = (static_cast<std::uint64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    DeleteFileW(path.c_str());
    std::printf("%5d MB  %8.2f  %8.3f  %8.2f  %9.1f  %12.1f  %12.1f  %12.1f  %s\n", mb, openSeconds, editSeconds, saveSeconds,
                static_cast<double>(shownChars) / 1000.0, megabytes(open.PagefileUsage), megabytes(open.PagefileUsage - before.PagefileUsage),
                megabytes(open.PeakWorkingSetSize), saved ? (megabytes(size) >= mb ? "saved" : "SAVE LOST LINES") : "NOT SAVED");
    std::fflush(stdout);
    return saved ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"--child") return runChild(_wtoi(argv[2]));
    std::printf("Log viewer: open (until the window answers again), add a line at the end, save (s);\n"
                "shown text (thousand characters); process memory at open (MB)\n");
    std::printf("%8s  %8s  %8s  %8s  %9s  %12s  %12s  %12s\n", "log", "open", "edit", "save", "shown", "committed", "committed+",
                "peak ws");
    std::fflush(stdout);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    int failures = 0;
    for (int mb : kSizesMb) {
        std::wstring cmd = L"\"" + std::wstring(self) + L"\" --child " + std::to_wstring(mb);
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
            std::printf("%5d MB  cannot start\n", mb);
            ++failures;
            continue;
        }
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        failures += code != 0;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return failures == 0 ? 0 : 1;
}

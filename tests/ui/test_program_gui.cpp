// gatevane.exe as a process under Xvfb: an interactive start shows the "Gatevane" window and ends
// cleanly when closed (keeping its place in gatevane.ini beside the program); the modes end by
// themselves without ever showing a window.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>

#include "base/Unique.h"

namespace gv {
namespace {

std::wstring outFolder() {
    wchar_t buf[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"GV_OUT", buf, MAX_PATH)) return L".";
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(buf, MAX_PATH, full, nullptr);
    return full;
}

struct Found {
    DWORD pid;
    HWND hwnd;
};

// EnumWindows callback: lp carries a Found whose pid picks the process. The first visible
// top-level window of that process titled exactly "Gatevane" is stored, and returning FALSE stops
// the enumeration. Longer titles are cut to 63 characters and never match.
BOOL CALLBACK findVisible(HWND hwnd, LPARAM lp) {
    auto* f = reinterpret_cast<Found*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (pid == f->pid && IsWindowVisible(hwnd) && std::wstring(title) == L"Gatevane") {
        f->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

class Program {
public:
    explicit Program(const std::wstring& args) {
        const std::wstring exe = outFolder() + L"\\gatevane.exe";
        // The quoted exe path starts the command line. CreateProcessW may write into that buffer,
        // so it gets a mutable string through data().
        std::wstring cmd = L"\"" + exe + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        started_ = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, outFolder().c_str(), &si, &pi);
        // Only the process handle is kept, owned by process_. The thread handle is closed at once.
        // On failure started_ stays false and process_ stays empty.
        if (started_) {
            process_.reset(pi.hProcess);
            CloseHandle(pi.hThread);
            pid_ = pi.dwProcessId;
        }
    }
    ~Program() {
        // A zero-timeout wait that times out means the child still runs. It is killed with exit
        // code 99, so a failed assertion leaves no process behind.
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process_.get(), 99);
    }
    bool started() const { return started_; }
    // The visible main window; nullptr when none showed within the time or the process ended.
    HWND waitForWindow(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            Found f{pid_, nullptr};
            EnumWindows(&findVisible, reinterpret_cast<LPARAM>(&f));
            if (f.hwnd) return f.hwnd;
            // Each round enumerates the windows and then waits up to 50 ms on the process. A child
            // that exits ends the loop early instead of after the full timeout.
            if (WaitForSingleObject(process_.get(), 50) == WAIT_OBJECT_0) return nullptr;
        }
        return nullptr;
    }
    // The exit code, or -1 when it did not end in time.
    int waitForExit(int timeoutMs) {
        if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return static_cast<int>(code);
    }

private:
    bool started_ = false;
    UniqueHandle process_;
    DWORD pid_ = 0;
};

TEST(Program, InteractiveStartShowsTheWindowAndClosesCleanly) {
    const std::wstring ini = outFolder() + L"\\gatevane.ini";
    // Removed first, so the width read at the end can only come from these runs.
    DeleteFileW(ini.c_str());
    // No switch, and lower-case spellings of the mode switches, must each still open the window.
    for (const wchar_t* args : {L"", L"/u", L"/i", L"/update"}) {
        Program p(args);
        ASSERT_TRUE(p.started());
        HWND main = p.waitForWindow(30000);
        ASSERT_NE(main, nullptr) << "no window for \"" << std::string(args, args + wcslen(args)) << "\"";
        // Closing as a user would must end the process with exit code 0.
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(p.waitForExit(30000), 0);
    }
    wchar_t width[16] = {};
    // The empty default makes a missing key fail the comparison rather than match.
    GetPrivateProfileStringW(L"mainwin", L"MainFrm\\Width", L"", width, 16, ini.c_str());
    EXPECT_STREQ(width, L"693") << "the window's place is kept beside the program";
}

TEST(Program, ModesEndByThemselvesWithoutAWindow) {
    // Upper-case switches run the modes: a 3-second look must find no window, and the process must
    // then exit with 0 by itself.
    for (const wchar_t* mode : {L"/U", L"/I", L"/UPDATE"}) {
        Program p(mode);
        ASSERT_TRUE(p.started());
        EXPECT_EQ(p.waitForWindow(3000), nullptr);
        EXPECT_EQ(p.waitForExit(30000), 0);
    }
}

}  // namespace
}  // namespace gv

// Another process holding the exclusive lock on a whole file, for the tests of the activity log's
// bounded lock waits: gv_log_lock_holder.exe, which lies beside the test binaries.
#pragma once
#include <windows.h>

#include <string>

namespace gv::test {

// Starts the holder on `path` and waits until it holds the lock (held() then true); the
// destructor lets it go and waits for its end.
class HeldLogLock {
public:
    explicit HeldLogLock(const std::wstring& path) {
        static int count = 0;
        const std::wstring tag = std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++count);
        const std::wstring heldName = L"gv_log_lock_held_" + tag, releaseName = L"gv_log_lock_release_" + tag;
        held_ = CreateEventW(nullptr, TRUE, FALSE, heldName.c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring exe(self, n);
        exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"gv_log_lock_holder.exe";
        std::wstring cmd = L"\"" + exe + L"\" \"" + path + L"\" " + heldName + L" " + releaseName;
        STARTUPINFOW si{sizeof si};
        if (!held_ || !release_ || !CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process_))
            return;
        CloseHandle(process_.hThread);
        // Held, or the holder ended without the lock.
        const HANDLE either[] = {held_, process_.hProcess};
        holding_ = WaitForMultipleObjects(2, either, FALSE, 60000) == WAIT_OBJECT_0;
    }
    ~HeldLogLock() {
        if (process_.hProcess) {
            SetEvent(release_);
            WaitForSingleObject(process_.hProcess, 60000);
            CloseHandle(process_.hProcess);
        }
        if (release_) CloseHandle(release_);
        if (held_) CloseHandle(held_);
    }
    HeldLogLock(const HeldLogLock&) = delete;
    HeldLogLock& operator=(const HeldLogLock&) = delete;

    // The holder took the lock.
    bool held() const { return holding_; }
    // The holder still runs, so it still keeps the lock: it lets go only when told, or after a minute.
    bool stillHeld() const { return holding_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

private:
    HANDLE held_ = nullptr;
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool holding_ = false;
};

}  // namespace gv::test

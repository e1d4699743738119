// Stand-in for another program that keeps the activity log locked: opens the file named by its
// first argument with full sharing, as any program may, locks all of it, sets the event named by
// its second argument, and keeps the lock until the event named by its third is set (at most a
// minute, so a test that stops early leaves no lock behind).
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 2;
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!held || !release || file == INVALID_HANDLE_VALUE) return 1;
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return 1;
    SetEvent(held);
    WaitForSingleObject(release, 60000);
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(file);
    CloseHandle(release);
    CloseHandle(held);
    return 0;
}

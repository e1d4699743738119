// The activity log's whole-file lock and the locked read and rewrite.
#include "store/LogFileLock.h"

#include <algorithm>

#include "base/Files.h"
#include "base/Unique.h"
#include "store/LogText.h"

namespace gv {

LogFileLock::LogFileLock(HANDLE file, DWORD waitMs) noexcept : file_(file) {
    // A lock asked for with waiting waits with no limit; so it is asked for without, and again
    // after pauses that grow to a twentieth of a second: a writer of a line keeps it for
    // microseconds, and the first pauses find it free again at once.
    constexpr DWORD kLongestPause = 50;
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (DWORD pause = 1;; pause = std::min(2 * pause, kLongestPause)) {
        OVERLAPPED whole{};
        if (LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
            held_ = true;
            return;
        }
        if (GetLastError() != ERROR_LOCK_VIOLATION) return;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            inUse_ = true;
            return;
        }
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(pause, deadline - now)));
    }
}

LogFileLock::~LogFileLock() {
    if (!held_) return;
    OVERLAPPED whole{};
    UnlockFileEx(file_, 0, MAXDWORD, MAXDWORD, &whole);
}

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool seek(HANDLE file, std::uint64_t at) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(at);
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

// Reads `out.size()` bytes at `at`, fewer when the file ends first.
bool readAt(HANDLE file, std::uint64_t at, std::string& out) {
    if (!seek(file, at)) return false;
    const std::optional<size_t> got = readUpTo(file, out.data(), out.size());
    if (!got) return false;
    out.resize(*got);
    return true;
}

std::optional<std::uint64_t> sizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace

std::optional<LockedTail> readLockedTail(const std::wstring& fileName, std::uint64_t maxBytes, bool& inUse) {
    inUse = false;
    // Read access alone cannot take an exclusive lock on every system; ask for write data too
    // and fall back to reading without the lock.
    UniqueFile file(CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        file.reset(CreateFileW(fileName.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LogFileLock lock(file.get(), kViewerLockWaitMs);
    inUse = lock.inUse();
    if (inUse) return std::nullopt;
    const auto size = sizeOf(file.get());
    if (!size) return std::nullopt;
    LockedTail tail;
    // One byte more than asked for tells whether the part starts right after a line end.
    tail.from = *size > maxBytes ? *size - maxBytes - 1 : 0;
    const std::uint64_t count = *size - tail.from;
    if (count > SIZE_MAX / 2) return std::nullopt;
    tail.bytes.resize(static_cast<std::size_t>(count));
    if (!readAt(file.get(), tail.from, tail.bytes)) return std::nullopt;
    if (tail.from > 0) {
        const std::size_t skip = logPartStart(tail.bytes);
        tail.bytes.erase(0, skip);
        tail.from += skip;
    }
    return tail;
}

SpliceResult spliceLockedFile(const std::wstring& fileName, std::uint64_t from, std::uint64_t to, std::string_view expected,
                              std::string_view bytes) {
    UniqueFile file(CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // A file deleted since it was read holds nothing of what the caller saw.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? SpliceResult::Changed : SpliceResult::Failed;
    }
    // Rewritten only once the lock is held: a line being appended finishes first, and one
    // appended after the caller read the file lies beyond `to` and is kept.
    LogFileLock lock(file.get(), kViewerLockWaitMs);
    if (lock.inUse()) return SpliceResult::InUse;
    const auto size = sizeOf(file.get());
    if (!size) return SpliceResult::Failed;
    if (*size < to || to < from || to - from < expected.size()) return SpliceResult::Changed;
    if (!expected.empty()) {
        std::string there(expected.size(), '\0');
        if (!readAt(file.get(), to - expected.size(), there)) return SpliceResult::Failed;
        if (there != expected) return SpliceResult::Changed;
    }
    std::string after(static_cast<std::size_t>(*size - to), '\0');
    if (!after.empty() && !readAt(file.get(), to, after)) return SpliceResult::Failed;
    if (!seek(file.get(), from) || !writeAll(file.get(), bytes) || !writeAll(file.get(), after) || !SetEndOfFile(file.get()))
        return SpliceResult::Failed;
    return SpliceResult::Done;
}

CreateResult createLockedFile(const std::wstring& fileName, std::string_view bytes, std::uint64_t& at) {
    UniqueFile file(CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError() == ERROR_FILE_EXISTS ? CreateResult::Existed : CreateResult::Failed;
    LogFileLock lock(file.get(), kViewerLockWaitMs);
    if (lock.inUse()) return CreateResult::InUse;
    const auto size = sizeOf(file.get());
    if (!size || !seek(file.get(), *size) || !writeAll(file.get(), bytes)) return CreateResult::Failed;
    at = *size;
    return CreateResult::Created;
}

}  // namespace gv

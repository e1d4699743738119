// The activity log's whole-file lock and the locked read and rewrite.
#include "store/LogFileLock.h"

#include "base/Unique.h"

namespace gv {

LogFileLock::LogFileLock(HANDLE file) noexcept : file_(file) {
    OVERLAPPED whole{};
    held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != FALSE;
}

LogFileLock::~LogFileLock() {
    if (!held_) return;
    OVERLAPPED whole{};
    UnlockFileEx(file_, 0, MAXDWORD, MAXDWORD, &whole);
}

namespace {
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

std::optional<std::string> readLockedFile(const std::wstring& fileName) {
    // Read access alone cannot take an exclusive lock on every system; ask for write data too
    // and fall back to reading without the lock.
    UniqueFile file(CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        file.reset(CreateFileW(fileName.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LogFileLock lock(file.get());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!bytes.empty() && (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)))
        return std::nullopt;
    bytes.resize(got);
    return bytes;
}

bool replaceLockedFile(const std::wstring& fileName, std::string_view bytes) {
    UniqueFile file(CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // Truncated only once the lock is held: a line being appended finishes first.
    LogFileLock lock(file.get());
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get())) return false;
    DWORD written = 0;
    return bytes.empty() ||
           (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
}

}  // namespace gv

// Small file-system helpers.
#include "base/Files.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "base/Unique.h"

namespace gv {

bool isRegularFile(const std::wstring& path) {
    if (path.empty()) return false;
    DWORD attr = GetFileAttributesW(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::wstring fullPathName(std::wstring_view name) {
    if (name.empty()) return {};
    std::wstring in(name);
    DWORD need = GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
    if (need == 0) return in;
    std::wstring out(need, L'\0');
    DWORD got = GetFullPathNameW(in.c_str(), need, out.data(), nullptr);
    if (got == 0 || got >= need) return in;
    out.resize(got);
    return out;
}

namespace {
// ReadFile and WriteFile take 32-bit counts, and some redirectors refuse very large ones.
constexpr size_t kPiece = size_t{1} << 20;
}  // namespace

std::optional<size_t> readUpTo(HANDLE file, char* buffer, size_t size) noexcept {
    size_t done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(file, buffer + done, static_cast<DWORD>(std::min(size - done, kPiece)), &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::optional<std::string> readToEnd(HANDLE file, std::uint64_t limit) {
    LARGE_INTEGER size{};
    std::uint64_t expected = GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    if (expected > limit) return std::nullopt;
    // One byte more than expected: a file that grew meanwhile is noticed, and read on.
    const std::uint64_t most = limit == UINT64_MAX ? SIZE_MAX : std::min<std::uint64_t>(limit + 1, SIZE_MAX);
    std::string bytes(static_cast<size_t>(std::min<std::uint64_t>(expected + 1, most)), '\0');
    size_t done = 0;
    for (;;) {
        const std::optional<size_t> got = readUpTo(file, bytes.data() + done, bytes.size() - done);
        if (!got) return std::nullopt;
        done += *got;
        if (done < bytes.size()) break;  // the file's end
        if (bytes.size() == most) return std::nullopt;  // more than `limit`
        bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(std::uint64_t{bytes.size()} * 2, most)));
    }
    bytes.resize(done);
    return bytes;
}

bool writeAll(HANDLE file, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kPiece)), &put, nullptr) || put == 0) return false;
        bytes.remove_prefix(put);
    }
    return true;
}

namespace {

// Gives the new copy what an administrator may have set on the file it replaces: its access rights
// (the DACL, with its protection from inheritance) and its hidden, system and not-indexed
// attributes; the copy otherwise has what it inherited in the folder, and the move would bring
// that. A file system that keeps no access lists has none to give.
bool takeProtection(const std::wstring& target, const std::wstring& copy, DWORD& error) {
    DWORD need = 0;
    GetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &need);
    if (need == 0) {
        error = GetLastError();
        if (error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION) return false;
    } else {
        std::vector<unsigned char> descriptor(need);
        if (!GetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), need, &need) ||
            !SetFileSecurityW(copy.c_str(), DACL_SECURITY_INFORMATION, descriptor.data())) {
            error = GetLastError();
            return false;
        }
    }
    const DWORD kept = GetFileAttributesW(target.c_str()) &
                       (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept && !SetFileAttributesW(copy.c_str(), (GetFileAttributesW(copy.c_str()) & ~FILE_ATTRIBUTE_NORMAL) | kept)) {
        error = GetLastError();
        return false;
    }
    return true;
}

// Whether a move refused with ERROR_ACCESS_DENIED may pass in a moment. The system answers so both
// for a target that someone holds open (a reader, for the length of one read) and for one that
// this user may not replace at all (its access list denies the deletion that replacing is). An
// open for deletion tells them apart: a holder's sharing refuses it with a sharing violation (or
// lets it through), missing rights with access denied again.
bool mayPassSoon(const std::wstring& target) {
    UniqueFile probe(CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe || GetLastError() != ERROR_ACCESS_DENIED;
}

// Puts the finished copy in the target's place in one move. A reader that holds the target
// refuses the move for the length of one read: tried again for about two seconds. A refusal
// that cannot pass (no right to replace the file) fails at once, not after those two seconds.
bool putInPlace(const std::wstring& copy, const std::wstring& target, DWORD& error) {
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES && !takeProtection(target, copy, error)) return false;
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
        if (attempt == 40 || (error == ERROR_ACCESS_DENIED && !mayPassSoon(target))) return false;
        Sleep(50);
    }
}

}  // namespace

bool replaceFileContent(const std::wstring& path, std::string_view bytes, unsigned long* error) noexcept {
    DWORD code = ERROR_SUCCESS;
    std::wstring copy;
    try {
        const std::wstring target = fullPathName(path);
        const size_t slash = target.find_last_of(L"\\/");
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (slash == std::wstring::npos) {
            code = ERROR_INVALID_NAME;
        } else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
            // Neither can be written into, so neither is replaced.
            code = ERROR_ACCESS_DENIED;
        } else {
            wchar_t temp[MAX_PATH + 1];
            if (!GetTempFileNameW(target.substr(0, slash + 1).c_str(), L"gv", 0, temp)) {
                code = GetLastError();
            } else {
                copy = temp;
                bool written = false;
                {
                    UniqueFile out(CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
                    written = out && writeAll(out.get(), bytes) && FlushFileBuffers(out.get());
                    if (!written) code = GetLastError();
                }
                if (written && putInPlace(copy, target, code)) {
                    if (error) *error = ERROR_SUCCESS;
                    return true;
                }
            }
        }
    } catch (...) {
        code = ERROR_NOT_ENOUGH_MEMORY;
    }
    if (!copy.empty()) DeleteFileW(copy.c_str());
    if (error) *error = code == ERROR_SUCCESS ? ERROR_GEN_FAILURE : code;
    return false;
}

}  // namespace gv

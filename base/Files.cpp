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
    // A string holds at most max_size() bytes (at 32 bits about 1 GiB); asking for more would
    // throw std::length_error.
    std::string bytes;
    limit = std::min<std::uint64_t>(limit, bytes.max_size() - 1);
    LARGE_INTEGER size{};
    std::uint64_t expected = GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    if (expected > limit) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return std::nullopt;
    }
    // One byte more than expected: a file that grew meanwhile is noticed, and read on.
    const std::uint64_t most = limit + 1;
    bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(expected + 1, most)));
    size_t done = 0;
    for (;;) {
        const std::optional<size_t> got = readUpTo(file, bytes.data() + done, bytes.size() - done);
        if (!got) return std::nullopt;
        done += *got;
        if (done < bytes.size()) break;  // the file's end
        if (bytes.size() == most) {
            SetLastError(ERROR_FILE_TOO_LARGE);
            return std::nullopt;
        }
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

// The file's access list (DACL) as a self-relative descriptor; empty when the file system keeps
// none. Nothing, with `error`, when it cannot be read.
std::optional<std::vector<unsigned char>> accessList(const std::wstring& path, DWORD& error) {
    DWORD need = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &need);
    if (need == 0) {
        error = GetLastError();
        if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return std::vector<unsigned char>();
        return std::nullopt;
    }
    std::vector<unsigned char> descriptor(need);
    if (!GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), need, &need)) {
        error = GetLastError();
        return std::nullopt;
    }
    return descriptor;
}

// The parts of a descriptor's access list that decide what it grants.
struct AccessParts {
    bool present = false;
    bool isProtected = false;  // from inheritance
    const unsigned char* entries = nullptr;
    DWORD entryBytes = 0;
    DWORD entryCount = 0;
};

std::optional<AccessParts> accessParts(std::vector<unsigned char>& descriptor) {
    AccessParts parts;
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted) ||
        !GetSecurityDescriptorControl(descriptor.data(), &control, &revision))
        return std::nullopt;
    parts.present = present && acl;  // a null list grants everything, as a missing one does
    parts.isProtected = (control & SE_DACL_PROTECTED) != 0;
    if (parts.present) {
        ACL_SIZE_INFORMATION size{};
        if (!GetAclInformation(acl, &size, sizeof size, AclSizeInformation) || size.AclBytesInUse < sizeof(ACL))
            return std::nullopt;
        // The entries follow the list's header; the list may keep unused room after them.
        parts.entries = reinterpret_cast<const unsigned char*>(acl) + sizeof(ACL);
        parts.entryBytes = size.AclBytesInUse - sizeof(ACL);
        parts.entryCount = size.AceCount;
    }
    return parts;
}

// Whether two access lists grant the same: both there or both not, both protected from
// inheritance or neither, and the same entries in the same order. Unsure counts as different.
bool sameAccess(std::vector<unsigned char>& a, std::vector<unsigned char>& b) {
    const std::optional<AccessParts> pa = accessParts(a), pb = accessParts(b);
    return pa && pb && pa->present == pb->present && pa->isProtected == pb->isProtected &&
           pa->entryCount == pb->entryCount && pa->entryBytes == pb->entryBytes &&
           std::equal(pa->entries, pa->entries + pa->entryBytes, pb->entries);
}

// Whether this user may delete (and so replace) the file. The system refuses an open for deletion
// with access denied only for want of rights: a holder's sharing gives a sharing violation (the
// rights were granted), and a file that went away meanwhile is no refusal of rights either.
bool mayDelete(const std::wstring& path) {
    UniqueFile probe(CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe || GetLastError() != ERROR_ACCESS_DENIED;
}

// Gives the new copy what an administrator may have set on the file it replaces: its hidden,
// system and not-indexed attributes, and its access list (with its protection from inheritance)
// when that differs from the list the copy inherited in the folder, which the move would bring
// instead. Usually both inherited the same list: then no list is set, as setting one takes a
// right (WRITE_DAC) that a user who may only read, write and delete (a share's "Change") lacks.
// The caller has made sure that this user may delete the target: a copy given a list that refused
// it the deletion could then neither be moved nor deleted, and would stay.
bool takeProtection(const std::wstring& target, const std::wstring& copy, DWORD& error) {
    const DWORD kept = GetFileAttributesW(target.c_str()) &
                       (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept && !SetFileAttributesW(copy.c_str(), (GetFileAttributesW(copy.c_str()) & ~FILE_ATTRIBUTE_NORMAL) | kept)) {
        error = GetLastError();
        return false;
    }
    std::optional<std::vector<unsigned char>> wanted = accessList(target, error);
    if (!wanted) return false;
    if (wanted->empty()) return true;  // a file system that keeps no access lists
    // A copy whose own list cannot be read is given the target's, as one that differs.
    DWORD ignored = ERROR_SUCCESS;
    std::optional<std::vector<unsigned char>> own = accessList(copy, ignored);
    if (own && sameAccess(*wanted, *own)) return true;
    if (!SetFileSecurityW(copy.c_str(), DACL_SECURITY_INFORMATION, wanted->data())) {
        error = GetLastError();
        return false;
    }
    return true;
}

// Puts the finished copy in the target's place in one move. A reader that holds the target
// refuses the move for the length of one read: tried again for about two seconds. The system
// answers access denied both for a target that someone holds open and for one that this user may
// not replace at all; only the first can pass, so the second (mayDelete tells them apart) fails
// at once, not after those two seconds.
bool putInPlace(const std::wstring& copy, const std::wstring& target, DWORD& error) {
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES && !takeProtection(target, copy, error)) return false;
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
        if (attempt == 40 || (error == ERROR_ACCESS_DENIED && !mayDelete(target))) return false;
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
        } else if (attributes != INVALID_FILE_ATTRIBUTES && !mayDelete(target)) {
            // Replacing is deleting: refused before any copy exists, which would take the
            // target's list and could then not be deleted either.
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

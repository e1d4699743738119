// Small file-system helpers shared by both deliverables.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gv {

// Reads from the file's current position until `size` bytes are in `buffer` or the file ends, in
// pieces that ReadFile's 32-bit count takes. The number of bytes read, less than `size` only at
// the file's end; nothing when a read fails (GetLastError tells why).
std::optional<size_t> readUpTo(HANDLE file, char* buffer, size_t size) noexcept;

// The file's bytes from its current position to its end (its size read first, so one pass
// usually reads them all). Nothing when a read fails (GetLastError tells why), and when more
// bytes are there than `limit` or than a std::string can hold (at 32 bits a little under 1 GiB):
// GetLastError then gives ERROR_FILE_TOO_LARGE. Throws std::bad_alloc when the bytes do not fit
// in memory, nothing else.
std::optional<std::string> readToEnd(HANDLE file, std::uint64_t limit = UINT64_MAX);

// Writes all of `bytes` at the file's current position, in pieces; false when a write fails.
[[nodiscard]] bool writeAll(HANDLE file, std::string_view bytes) noexcept;

// A regular file at that path: not a folder, not a device, and not an empty name.
bool isRegularFile(const std::wstring& path);

// The full path of a name (GetFullPathNameW); the name itself when that fails, empty for empty.
std::wstring fullPathName(std::wstring_view name);

// Gives the file at `path` (made a full path) the content `bytes` in one step, so that a reader
// sees the old file or the new one whole: the bytes go to a new file in the same folder, flushed,
// which then takes the target's place in one move. An existing target hands its access rights
// (DACL) and its hidden, system and not-indexed attributes to the new file first: an
// administrator may have protected it (say, read-only for the users), and a copy moved over it
// would bring the rights it inherited in the folder instead. (ReplaceFileW would do that too, but
// Wine's keeps neither, moves the old file away before the new one comes, and leaves a file
// behind when a reader holds the target.) The copy takes the target's access list only when it
// differs from the one the copy inherited (usually both inherited the folder's), since giving a
// list takes a right to change permissions that a user with read, write and delete rights alone
// lacks. A target that this user may not delete is refused before any copy is made, so a copy
// whose list refused this user the deletion is never left behind. A reader holding the target refuses the
// move for the length of one read, so such a refusal is tried again for about two seconds; a
// target that this user has no right to replace fails at once. False, with the Win32 code in
// `error` when given, when the folder takes no new file, the target is a folder or read-only or
// may not be deleted by this user, its rights cannot be read or a differing list not given, or
// the move stays refused; the target is then as it was and no copy is left. Never throws.
[[nodiscard]] bool replaceFileContent(const std::wstring& path, std::string_view bytes, unsigned long* error = nullptr) noexcept;

}  // namespace gv

// Small file-system helpers shared by both deliverables.
#pragma once
#include <string>
#include <string_view>

namespace gv {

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
// behind when a reader holds the target.) A reader holding the target without delete sharing
// refuses the move for the length of one read, so a refusal is tried again for about two
// seconds. False, with the Win32 code in `error` when given, when the folder takes no new file,
// the target is a folder or read-only, its rights cannot be read or given, or the move stays
// refused; the target is then as it was and no copy is left. Never throws.
[[nodiscard]] bool replaceFileContent(const std::wstring& path, std::string_view bytes, unsigned long* error = nullptr) noexcept;

}  // namespace gv

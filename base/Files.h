// Small file-system helpers shared by both deliverables.
#pragma once
#include <string>
#include <string_view>

namespace gv {

// A regular file at that path: not a folder, not a device, and not an empty name.
bool isRegularFile(const std::wstring& path);

// The full path of a name (GetFullPathNameW); the name itself when that fails, empty for empty.
std::wstring fullPathName(std::wstring_view name);

}  // namespace gv

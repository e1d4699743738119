// Small helpers shared by the program's modal dialogs.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace gv::dlg {

// The file-open dialog with the filter "All files (*.*)"; the chosen full path, nothing when
// cancelled. Tests replace it with SetFileDialogHook.
std::optional<std::wstring> browseForFile(HWND owner);

// A file name as typed or pasted: outer blanks, then one pair of outer double quotes, go.
std::wstring cleanFileName(std::wstring_view text);

}  // namespace gv::dlg

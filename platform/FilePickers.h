// The system's file and folder pickers behind one replaceable table, so that pages and dialogs
// ask through it and tests answer without a real dialog. Main thread only.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace gv {

struct FilePickers {
    // A file-open dialog with the filter "All files (*.*)"; the chosen file's full path.
    std::function<std::optional<std::wstring>(HWND owner)> openFile;
    // The folder chooser, rooted at the desktop; the chosen folder's path.
    std::function<std::optional<std::wstring>(HWND owner)> chooseFolder;
    // A file-save dialog without filter that adds `defaultExtension` (without the dot) to a name
    // typed without one; the chosen full path. An existing file is not asked about.
    std::function<std::optional<std::wstring>(HWND owner, const std::wstring& defaultExtension)> saveFile;
};

// The pickers in use; nullopt from a picker means it was cancelled.
FilePickers& filePickers();
// The system's own dialogs (what filePickers() holds until someone replaces it).
FilePickers systemFilePickers();

}  // namespace gv

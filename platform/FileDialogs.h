// The system's file-open, file-save and folder dialogs, replaceable as a whole by tests (which
// cannot answer the system's dialogs reliably under every Wine version).
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace gv {

struct FileDialogRequest {
    HWND owner = nullptr;
    bool save = false;          // the file-save dialog (else file-open)
    std::wstring filter;        // "Text|*.txt|All|*.*" form; empty for none
    std::wstring initialFile;   // shown in the name box
    std::wstring defaultExtension;  // added (without the dot) to a name typed without one; empty for none
};

// The chosen file's name; nothing when the administrator cancelled.
std::optional<std::wstring> ChooseFile(const FileDialogRequest& request);

// While set, ChooseFile asks this in place of the system's dialog.
using FileDialogHook = std::function<std::optional<std::wstring>(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// The folder chooser, rooted at the desktop; the chosen folder's path, nothing when cancelled.
std::optional<std::wstring> ChooseFolder(HWND owner);

// While set, ChooseFolder asks this in place of the system's dialog.
using FolderDialogHook = std::function<std::optional<std::wstring>(HWND owner)>;
void SetFolderDialogHook(FolderDialogHook hook);

}  // namespace gv

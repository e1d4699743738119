// File dialogs.
#include "platform/FileDialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace gv {

namespace {
// Function-local statics exist from their first use, whatever the order of static initialisation.
FileDialogHook& hook() {
    static FileDialogHook h;
    return h;
}
FolderDialogHook& folderHook() {
    static FolderDialogHook h;
    return h;
}
}  // namespace

void SetFileDialogHook(FileDialogHook h) { hook() = std::move(h); }

std::optional<std::wstring> ChooseFile(const FileDialogRequest& request) {
    // A set hook replaces the dialog completely and gets the request unchanged.
    if (hook()) return hook()(request);
    // The filter's bars become the NULs the dialog wants, with a double NUL at its end.
    std::wstring filter = request.filter;
    // Example: "Text|*.txt" becomes "Text\0*.txt\0", and the appended pair ends the list with a
    // double NUL.
    for (auto& c : filter)
        if (c == L'|') c = L'\0';
    filter.append(2, L'\0');
    // The buffer holds 32768 characters, and at most 32767 of the initial name are copied, so the
    // last element stays NUL and a longer name is cut.
    std::vector<wchar_t> name(32768, L'\0');
    request.initialFile.copy(name.data(), std::min<std::size_t>(request.initialFile.size(), name.size() - 1));
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request.owner;
    // An empty filter gives no list of file types at all.
    ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    const BOOL ok = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // Cancel and failure of the dialog both give nullopt; the caller cannot tell them apart.
    if (!ok) return std::nullopt;
    return std::wstring(name.data());
}

void SetFolderDialogHook(FolderDialogHook h) { folderHook() = std::move(h); }

std::optional<std::wstring> ChooseFolder(HWND owner) {
    if (folderHook()) return folderHook()(owner);
    BROWSEINFOW bi{};
    bi.hwndOwner = owner;
    bi.pidlRoot = nullptr;  // the desktop
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // A null result means the chooser was cancelled.
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
    if (!pidl) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    // The item list is freed whether or not the conversion works. An item that is not a
    // file-system folder fails here and gives nullopt.
    const BOOL ok = SHGetPathFromIDListW(pidl, path);
    CoTaskMemFree(pidl);
    if (!ok) return std::nullopt;
    return std::wstring(path);
}

}  // namespace gv

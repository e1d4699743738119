// The system's file and folder dialogs.
#include "platform/FilePickers.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace gv {

namespace {

// Shared by the open and the save picker; a null filter or extension leaves that feature off.
std::optional<std::wstring> runFileDialog(HWND owner, bool save, const wchar_t* filter, const wchar_t* defaultExtension) {
    // The zeroed buffer starts the dialog with an empty name box and holds a chosen path of up to
    // 32767 characters.
    std::vector<wchar_t> name(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrDefExt = defaultExtension;
    // The program opens its own files by full path; the dialog must not move the current folder.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_ENABLESIZING;
    const BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!ok) return std::nullopt;
    return std::wstring(name.data());
}

std::optional<std::wstring> chooseFolder(HWND owner) {
    BROWSEINFOW bi{};
    bi.hwndOwner = owner;
    bi.pidlRoot = nullptr;  // the desktop
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
    if (!pidl) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListW(pidl, path);
    CoTaskMemFree(pidl);
    if (!ok) return std::nullopt;
    return std::wstring(path);
}

}  // namespace

FilePickers systemFilePickers() {
    FilePickers p;
    // The literal pairs a description with its pattern, NUL-separated. The literal's own
    // terminating NUL supplies the double NUL that ends the list.
    p.openFile = [](HWND owner) { return runFileDialog(owner, false, L"All files (*.*)\0*.*\0", nullptr); };
    // This is the anonymous-namespace function, not the member being assigned.
    p.chooseFolder = &chooseFolder;
    p.saveFile = [](HWND owner, const std::wstring& ext) {
        // An empty extension passes null, so nothing is added to a name typed without one.
        return runFileDialog(owner, true, nullptr, ext.empty() ? nullptr : ext.c_str());
    };
    return p;
}

FilePickers& filePickers() {
    // Built from the system dialogs on first call. A reference is returned, so a caller can
    // replace single members, and the change lasts for later callers.
    static FilePickers pickers = systemFilePickers();
    return pickers;
}

}  // namespace gv

// Helpers shared by the program's modal dialogs.
#include "config/ui/dialogs/DialogSupport.h"

#include <commdlg.h>

#include "base/Strings.h"
#include "platform/Window.h"
#include "store/StripQuotes.h"

namespace gv::dlg {

namespace {

std::optional<std::wstring> systemOpenDialog(HWND owner) {
    wchar_t name[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = L"All files (*.*)\0*.*\0";
    ofn.lpstrFile = name;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&ofn)) return std::nullopt;
    return std::wstring(name);
}

}  // namespace

std::function<std::optional<std::wstring>(HWND owner)>& fileBrowser() {
    static std::function<std::optional<std::wstring>(HWND)> browser = &systemOpenDialog;
    return browser;
}

std::optional<std::wstring> browseForFile(HWND owner) { return fileBrowser() ? fileBrowser()(owner) : std::nullopt; }

std::wstring cleanFileName(std::wstring_view text) { return StripQuotes(trim(text)); }

std::wstring itemText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

}  // namespace gv::dlg

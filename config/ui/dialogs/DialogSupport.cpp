// Helpers shared by the program's modal dialogs.
#include "config/ui/dialogs/DialogSupport.h"

#include "base/Strings.h"
#include "platform/FileDialogs.h"
#include "store/StripQuotes.h"

namespace gv::dlg {

std::optional<std::wstring> browseForFile(HWND owner) {
    return ChooseFile({.owner = owner, .save = false, .filter = L"All files (*.*)|*.*", .initialFile = {}});
}

std::wstring cleanFileName(std::wstring_view text) { return StripQuotes(trim(text)); }

}  // namespace gv::dlg

// The export/import dialog: ten boxes choosing the parts of the settings and the file's name.
// Made for one exchange by the Export and Import commands; the "/UPDATE" run uses its choice
// (ExchangeChoice) without a window. Main thread only.
#pragma once
#include <string_view>

#include "config/engine/Exchange.h"
#include "platform/Window.h"

namespace gv {

class Texpimpfrm final : public Dialog {
public:
    // What the dialog shows when it opens and holds after OK: all ten boxes checked, the file.
    ExchangeChoice choice;
    ExchangeMode mode = ExchangeMode::Export;

    // Shows the dialog modally; IDOK or IDCANCEL.
    INT_PTR show(HWND owner);

protected:
    BOOL onInit() override;
    bool onCommand(int id, int code, HWND ctrl) override;

private:
    // OK: needs a file name unless no box is checked; remembers the name and closes.
    void Button2Click();
};

// Fills the dialog for "export", "import" or "update" (any other text is "export"): the remembered
// file name, or the external settings file for "update", and the import captions. True only for
// "update" with the external settings file present.
bool PrepareExchange(Texpimpfrm& form, std::wstring_view mode);

}  // namespace gv

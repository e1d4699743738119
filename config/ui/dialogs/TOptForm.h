// The program settings dialog: local settings or an external settings file, and the button that
// changes the administrator password. Main thread only.
#pragma once
#include "config/engine/Exchange.h"
#include "platform/Window.h"

namespace gv {

inline constexpr wchar_t kSetUpExternalFileMsg[] = L"Set up the external settings file !";
inline constexpr wchar_t kCannotStoreSettingsMsg[] = L"Can not store the program settings !";

class TOptForm final : public Dialog {
public:
    // Shown when the dialog opens; after OK, what the administrator chose.
    ExternalFileChoice choice;

    INT_PTR show(HWND owner);

protected:
    BOOL onInit() override;
    bool onCommand(int id, int code, HWND ctrl) override;

private:
    // The file box is enabled exactly when the external file is chosen.
    void RadioButton2Click();
};

// The "Program settings" command: shows the stored choice and writes it back on OK.
void cmdSettingsExecute(HWND owner);

}  // namespace gv

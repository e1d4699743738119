// The administrator password dialog: a new password typed twice. Main thread only.
#pragma once
#include <string>

#include "platform/Window.h"

namespace gv {

inline constexpr wchar_t kConfirmPasswordMsg[] = L"Confirm the password !";
inline constexpr wchar_t kCannotStorePasswordMsg[] = L"Can not store the administrator password !";

class TPass final : public Dialog {
public:
    // The password after OK (both entries equal, letter case counting).
    std::wstring password;

    INT_PTR show(HWND owner);

protected:
    BOOL onInit() override;
    bool onCommand(int id, int code, HWND ctrl) override;
};

// The "Administrator's Password" command: on OK stores the salted hash of the password in the
// settings store and saves the store at once; two empty entries remove the password.
void cmdPasswordExecute(HWND owner);

}  // namespace gv

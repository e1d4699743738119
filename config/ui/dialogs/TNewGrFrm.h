// "New Web Spy group": asks for the name of a new group. Lives for one modal run.
#pragma once
#include <windows.h>

#include <string>

#include "platform/Window.h"

namespace gv {

class TNewGrFrm final : public Dialog {
public:
    // Runs the dialog centred on `owner`; true for OK, with the entered name in NewGroup.
    bool Execute(HWND owner);
    std::wstring NewGroup;

protected:
    BOOL onInit() override;
    bool onCommand(int id, int code, HWND ctrl) override;

private:
    void OKBtnClick();
};

}  // namespace gv

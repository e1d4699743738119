// "View the Log File": shows the activity log as editable text and lets the administrator empty
// it and save it back. Modal; lives for one run.
#pragma once
#include <windows.h>

#include <string>

#include "platform/Window.h"

namespace gv {

// The log file the viewer shows; set when a file is loaded, emptied when the program ends.
extern std::wstring LogFileName;

class Tlogfrm final : public Dialog {
public:
    static constexpr int kMinWidth = 475, kMinHeight = 285;

    // Runs the viewer on `fileName` over `owner`.
    void Execute(HWND owner, const std::wstring& fileName);

    void LoadLogFile(const std::wstring& fileName);
    void Button1Click();
    void OKBtnClick();
    std::wstring text() const;

protected:
    BOOL onInit() override;
    bool onCommand(int id, int code, HWND ctrl) override;
    bool onMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) override;

private:
    void layout();
    std::wstring pending_;
};

}  // namespace gv

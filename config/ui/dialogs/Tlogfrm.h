// "View the Log File": shows the activity log as editable text and lets the administrator empty
// it and save it back. Modal; lives for one run.
#pragma once
#include <windows.h>

#include <string>

#include "config/engine/ActivityLogFile.h"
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
    // The line above the text that tells how much of the log comes before it; empty when the
    // whole log is shown.
    std::wstring hiddenNote() const;

protected:
    BOOL onInit() override;
    bool onCommand(int id, int code, HWND ctrl) override;
    bool onMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) override;

private:
    void layout();
    void showHiddenNote();
    std::wstring pending_;
    LogFileView view_;
    // "Clear" was pressed since the last load or save: Save then replaces the hidden part too.
    bool cleared_ = false;
};

}  // namespace gv

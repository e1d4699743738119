// The three message forms over MessageBoxW, and the replaceable sink.
#include "platform/MessageDlg.h"

#include <string>

#include "platform/App.h"

namespace gv {

namespace {
BoxMessageSink realBoxes;
MessageSink* current = nullptr;
}  // namespace

void BoxMessageSink::showMessage(std::wstring_view text) {
    const std::wstring t(text);
    // Like a plain message dialog: owned by the active window of the program, when there is one.
    MessageBoxW(GetActiveWindow(), t.c_str(), Application::instance().title().c_str(), MB_OK);
}

DialogAnswer BoxMessageSink::askYesNoCancel(HWND owner, std::wstring_view text) {
    const std::wstring t(text);
    switch (MessageBoxW(owner, t.c_str(), Application::instance().title().c_str(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return DialogAnswer::Yes;
    case IDNO: return DialogAnswer::No;
    default: return DialogAnswer::Cancel;
    }
}

void BoxMessageSink::showError(std::wstring_view text) {
    const std::wstring t(text);
    // No owner: the box must show even when no window of ours is visible (start-up, modes).
    MessageBoxW(nullptr, t.c_str(), L"Error", MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
}

MessageSink& messages() { return current ? *current : realBoxes; }

void setMessageSink(MessageSink* sink) { current = sink; }

}  // namespace gv

// The program's three kinds of message: a plain message with the application title, the save
// question owned by the main window, and the ownerless "Error" box. All go through one sink that
// tests replace, so no test ever waits on a real message box.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace gv {

enum class DialogAnswer { Yes, No, Cancel };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Plain message: caption is the application title, one OK button.
    virtual void showMessage(std::wstring_view text) = 0;
    // Yes/No/Cancel question owned by `owner`, caption the application title.
    virtual DialogAnswer askYesNoCancel(HWND owner, std::wstring_view text) = 0;
    // Ownerless box, caption "Error", OK button, brought to the foreground.
    virtual void showError(std::wstring_view text) = 0;
};

// The real boxes.
class BoxMessageSink final : public MessageSink {
public:
    void showMessage(std::wstring_view text) override;
    DialogAnswer askYesNoCancel(HWND owner, std::wstring_view text) override;
    void showError(std::wstring_view text) override;
};

// The sink in use (the real boxes unless a test installed its own). Main thread only.
MessageSink& messages();
// Installs `sink` (nullptr restores the real boxes); the caller keeps ownership.
void setMessageSink(MessageSink* sink);

inline void ShowMessage(std::wstring_view text) { messages().showMessage(text); }
inline void ShowError(std::wstring_view text) { messages().showError(text); }

}  // namespace gv

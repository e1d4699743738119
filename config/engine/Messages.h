// The engine's only way to talk to the administrator: the main window implements this interface
// with message boxes, the command-line modes and the tests replace it. The engine never includes
// a window header.
#pragma once
#include <string>
#include <string_view>

namespace gv {

enum class SaveAnswer { Yes, No, Cancel };

class Messages {
public:
    virtual ~Messages() = default;
    // A plain message: caption "Gatevane", OK button.
    virtual void showMessage(const std::wstring& text) = 0;
    // "Do you want to save modifications ?" with Yes, No and Cancel, owned by the main window.
    virtual SaveAnswer askSaveQuestion() = 0;
    // An error box without owner: caption "Error", OK button, brought to the foreground.
    virtual void showError(const std::wstring& text) = 0;
    // A Yes/No question with its own caption, owned by the active window, no icon; true for Yes.
    // The default answers No.
    virtual bool askYesNo(const std::wstring& /*text*/, const std::wstring& /*caption*/) { return false; }
    // A message with its own caption and an OK button, owned by the active window. The default
    // shows it as a plain message.
    virtual void showCaptioned(const std::wstring& text, const std::wstring& /*caption*/) { showMessage(text); }
};

// How many characters of a name a message shows.
inline constexpr std::size_t kShownNameLength = 100;

// `name` between quote marks as messages show it. A name longer than kShownNameLength (a registry
// value name can hold 16,383 characters, an imported line any number) is cut there and the text
// says so: 'abc...' (cut: the first 100 of 400000 characters).
std::wstring QuotedName(std::wstring_view name, wchar_t quote = L'\'');
// The error of a save whose write of value `name` was refused: "Failed to set data for '<name>'".
std::wstring FailedToSetDataText(std::wstring_view name);

// Installs the sink that the engine reports through; null restores the silent default, which
// shows nothing and answers the save question with No. The caller keeps ownership.
void SetMessages(Messages* sink) noexcept;
Messages& CurrentMessages() noexcept;

}  // namespace gv

// The start-up sequence of gatevane.exe as a window-free controller: it decides, in the program's
// fixed order, what runs and how the program ends. The main window supplies the steps through
// StartupSteps; tests supply recording fakes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// The first command-line argument, compared exactly ("/u" is no switch).
enum class StartMode { Interactive, Remove, Install, Update };
StartMode ModeFromArgument(std::wstring_view firstArgument) noexcept;

inline constexpr wchar_t kNoRightsText[] = L"You must have got administrator rights to run this application !";

// The message that stops the start when the program's settings file is there but cannot be read
// (`error` is the Win32 code of the failed open or read): it names the file, and says that another
// program holds it when that is why.
std::wstring UnreadableSettingsText(const std::wstring& fileName, unsigned long error);

// The steps of the sequence, in the order RunStartup calls them.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual bool isNT() = 0;
    virtual bool isAdministrator() = 0;
    virtual void showMessage(const std::wstring& text) = 0;
    // The message that stops the start when the settings store exists but could not be read, so
    // its password is unknown; empty when it was read (or was missing and made anew).
    virtual std::wstring unreadableSettingsMessage() = 0;
    // Modified := false.
    virtual void clearModified() = 0;
    // The administrator password prompt; true when the program may go on.
    virtual bool checkAdminPassword() = 0;
    // CurrentUser, SelectedUser, the user list and the user box with its initial entry.
    virtual void buildUsers() = 0;
    virtual void runRemovalMode() = 0;
    virtual void runRegistrationMode() = 0;
    // LoadAll for the selected user.
    virtual void loadSettings() = 0;
    virtual void runUpdateMode() = 0;
    // Skins on or off, skin folder, names and choice.
    virtual void setupSkins() = 0;
    // Marks the main window to be shown when the loop starts.
    virtual void markShown() = 0;
    // Selects the first tree node and shows its page; failures are the step's own to swallow.
    virtual void showFirstPage() = 0;
    // Modified := false and Save disabled.
    virtual void resetModified() = 0;
};

struct StartupResult {
    bool showWindow = false;  // the interactive state was reached
    bool terminate = true;    // the program ends when the creation handler returns
    int exitCode = 0;
    // An error met on the way (text for the error box); empty when none.
    std::wstring error;
};

// Runs the sequence. Refusals (no rights, wrong password) end the program with exit code 0.
// A settings store that could not be read ends it with its message and exit code 1, before the
// password is asked for and before any mode runs. An error in the rights, store or password check
// ends the program too (with exit code 1): it never opens the program. Any later error ends a
// mode with exit code 1; an interactive start then still shows the window, with the error in
// `error`.
StartupResult RunStartup(StartupSteps& steps, StartMode mode);

// Entry of the user box to select at start-up where the list has no entry of the running user's own
// profile (RunningUserEntry, which is selected when there is one): the first whose name, cut before
// its first ".", equals `selectedUser` without regard to case (the whole name when it has no ".");
// -1 when none.
int InitialUserEntry(const std::vector<std::wstring>& names, const std::wstring& selectedUser);

// Facts of the running system.
bool IsWindowsNT() noexcept;
// Membership of the process token in the local Administrators group.
bool IsAdministrator() noexcept;

}  // namespace gv

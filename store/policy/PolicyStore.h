// The policy value store: base writers and readers, one pair per registry key that holds a browser
// or Windows policy or setting of the selected user, plus the machine-side backup of text settings.
//
// Every function closes whatever key the shared `Reg` holds, opens its own keys (the user's key
// through OpenUserKey, always with create, readers included) and closes them again, so a caller
// that uses `Reg` itself must not expect its key to stay open across a call. Main thread only.
// Nothing here throws or shows a message: writers report failure as false, readers give a
// neutral value (false or an empty text). Callers may ignore a writer's result by design (saving
// and resetting carry on past a value that could not be written), so the results are not
// [[nodiscard]].
#pragma once
#include <string>
#include <string_view>

namespace gv {

// Key paths under the selected user's root, exactly as the browser and Windows use them.
namespace policykey {
inline constexpr wchar_t kAboutURLs[] = L"Software\\Microsoft\\Internet Explorer\\AboutURLs";
inline constexpr wchar_t kIE[] = L"Software\\Microsoft\\Internet Explorer";
inline constexpr wchar_t kInfodelivery[] = L"SOFTWARE\\Policies\\Microsoft\\Internet Explorer\\Infodelivery\\Restrictions";
inline constexpr wchar_t kIEMain[] = L"Software\\Microsoft\\Internet Explorer\\Main";
inline constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline constexpr wchar_t kToolbarRestrictions[] = L"Software\\Policies\\Microsoft\\Internet Explorer\\Toolbars\\Restrictions";
inline constexpr wchar_t kIERestrictions[] = L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions";
inline constexpr wchar_t kControlPanel[] = L"Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel";
inline constexpr wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
inline constexpr wchar_t kToolbar[] = L"Software\\Microsoft\\Internet Explorer\\Toolbar";
}  // namespace policykey

// Mode of the four text writers, read as flags (3 restores and then backs up).
inline constexpr int kModePlain = 0;
// Record the value found before the write under the machine's backup key of SelectedUser,
// unless that name is recorded already. The record is made before the value is overwritten;
// when it cannot be made the value is left alone and the writer reports false.
inline constexpr int kModeBackup = 1;
// Write the recorded value instead of the given one; without a backup key nothing is written
// and the result is true.
inline constexpr int kModeRestore = 2;
// Remove the value (WriteIEMainValue only); no backup, no restore.
inline constexpr int kModeDelete = -1;

// Path under HKEY_LOCAL_MACHINE of a user's backup key ("Software\Gatevane\Settings\<user>").
std::wstring BackupKeyPath(std::wstring_view userName);

// Text writers: the value is written as REG_SZ (an empty text too; it is not deleted).
bool WriteAboutURL(std::wstring_view valueName, std::wstring_view value, int mode) noexcept;
bool WriteIEValue(std::wstring_view valueName, std::wstring_view value, int mode) noexcept;
bool WriteIEMainValue(std::wstring_view valueName, std::wstring_view value, int mode) noexcept;
// Changes only a folder value that exists, in its own type (see WriteKeepingType); an empty
// text (given, or restored from an empty or missing record) never clears a folder. Backup as
// the other text writers. No delete mode.
bool WriteShellFolder(std::wstring_view valueName, std::wstring_view value, int mode) noexcept;

// On the key `Reg` has open: a REG_SZ value given a text with "%" becomes REG_EXPAND_SZ (in one
// write, so a failure never loses the value); a REG_EXPAND_SZ value stays REG_EXPAND_SZ; a
// REG_SZ value stays REG_SZ. A missing value, or one of another type, is left alone (true).
bool WriteKeepingType(std::wstring_view valueName, std::wstring_view value) noexcept;

// DWORD writers: 1 for true, 0 for false; false never deletes the value. An empty name is the
// key's unnamed value.
bool WriteInfodeliveryRestriction(std::wstring_view valueName, bool value) noexcept;
bool WriteToolbarRestriction(std::wstring_view valueName, bool value) noexcept;
bool WriteIERestriction(std::wstring_view valueName, bool value) noexcept;
bool WriteControlPanelRestriction(std::wstring_view valueName, bool value) noexcept;
// As the DWORD writers; with asTwo true writes 2 for true (the toolbar-button values).
bool WriteExplorerRestriction(std::wstring_view valueName, bool value, bool asTwo = false) noexcept;

// A non-empty text is written as REG_SZ; an empty text deletes the value (absent is no failure).
bool WriteToolbarBitmap(std::wstring_view valueName, std::wstring_view value) noexcept;

// Text readers: REG_SZ or REG_EXPAND_SZ as stored (no expansion); empty when missing, of another
// type, or unreadable.
std::wstring ReadAboutURL(std::wstring_view valueName) noexcept;
std::wstring ReadIEValue(std::wstring_view valueName) noexcept;
std::wstring ReadIEMainValue(std::wstring_view valueName) noexcept;
std::wstring ReadShellFolder(std::wstring_view valueName) noexcept;
std::wstring ReadToolbarBitmap(std::wstring_view valueName) noexcept;

// Flag readers: true for a REG_DWORD other than 0; missing or any other type is false.
bool ReadInfodeliveryRestriction(std::wstring_view valueName) noexcept;
bool ReadToolbarRestriction(std::wstring_view valueName) noexcept;
bool ReadIERestriction(std::wstring_view valueName) noexcept;
bool ReadExplorerRestriction(std::wstring_view valueName) noexcept;
// Control Panel policies count only a REG_DWORD equal to 1 as set.
bool ReadControlPanelRestriction(std::wstring_view valueName) noexcept;

}  // namespace gv

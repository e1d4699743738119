// Export of the option tree's records into a settings file and import back from one: the
// window-free half of the export/import dialog, also used by the "/UPDATE" run. Main thread only;
// reports through CurrentMessages().
#pragma once
#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "config/engine/OptionTree.h"
#include "store/ini/IniDocument.h"

namespace gv {

// The ten parts a user can choose, in the order of the dialog's boxes.
enum ExchangeBox : int {
    kBoxFavorities = 0,
    kBoxMenuOptions,
    kBoxToolbarOptions,
    kBoxScreenOptions,
    kBoxDirectories,
    kBoxPages,
    kBoxIERestrictions,
    kBoxIEOptionsTabs,
    kBoxWebSpy,
    kBoxUserActivity,
    kExchangeBoxCount
};

enum class ExchangeMode { Export, Import, Update };

// What the export/import dialog holds: the boxes (all checked when made) and the file's name.
struct ExchangeChoice {
    std::array<bool, kExchangeBoxCount> boxes{true, true, true, true, true, true, true, true, true, true};
    std::wstring fileName;
};

// The box that carries the record of a fixed node; -1 for nodes outside the file.
int ExchangeBoxOfNode(int node) noexcept;

// "export", "import" or "update", compared exactly; any other text is Export.
ExchangeMode ExchangeModeFromText(std::wstring_view mode) noexcept;

// Fills choice.fileName from HKEY_USERS\.Default\Software\Gatevane: the external settings file
// ("ExtSet") for Update, the remembered name ("ExpURLsFN") otherwise; empty when the key or value
// is missing. True only for Update with a regular file at that name.
bool PrepareExchangeFile(ExchangeChoice& choice, ExchangeMode mode);

// The program settings' choice of an external settings file ("ExtSet", "UseExtSet" of the default
// user's program key); nullopt when the key cannot be opened.
struct ExternalFileChoice {
    std::wstring fileName;
    bool use = false;
};
std::optional<ExternalFileChoice> ReadExternalFileChoice();
// Writes both values; false when the key cannot be opened or a write fails.
[[nodiscard]] bool WriteExternalFileChoice(const ExternalFileChoice& choice);

// Remembers the dialog's file name as "ExpURLsFN" for the next export or import.
void RememberExchangeFile(const std::wstring& fileName);

// The messages of the exchange.
inline constexpr wchar_t kEnterExportFileMsg[] = L"Enter the export file ";
inline constexpr wchar_t kCannotExportMsg[] = L"Can not export data !";
inline constexpr wchar_t kCannotImportMsg[] = L"Can not import data !";
inline constexpr wchar_t kNoSettingsFileMsg[] = L"The settings file does not exists !";

// Whether the dialog's OK may close it: a file name, or no box checked.
bool ExchangeChoiceComplete(const ExchangeChoice& choice) noexcept;

// The export's stamp for a moment: the user's short date, a blank, the long time; the time is left
// out at exactly midnight.
std::wstring ExportStamp(const SYSTEMTIME& localTime);

// Writes the chosen parts of the records into the file. The file is read whole, edited in memory by
// the private-profile rules (every other section and key kept where it stands) and written once
// as a copy in its folder that replaces it in one move, so a reader sees the old or the new file
// whole. Any failure (a file there that cannot be read, a refused write, a node without its
// record) leaves the file as it was and shows "Can not export data !" once; a text that the
// system's code page cannot hold (a password included), a group name that the file cannot
// carry as that group (SettingsFileGroupNameProblem) and a site pattern that it cannot give back
// as it is (SettingsFileSiteProblem), refuse the export too, the message naming it. An
// existing file keeps its security and attributes (replaceFileContent). Returns whether it
// succeeded.
bool ExportSettings(const OptionTree& tree, const ExchangeChoice& choice);

// Reads the chosen parts back into the records. The name is made a full path and must name a
// regular file, else "The settings file does not exists !" and nothing changes; a file that is
// there but cannot be opened or read whole (held by another program, too large) gives "Can not
// import data !" and nothing changes either: a file read in part would clear settings as missing
// keys do. The file is read once, whole, and its parts taken from that copy.
bool ImportSettings(OptionTree& tree, const ExchangeChoice& choice);
// The same from a file read already. With the Web Spy box the group nodes are rebuilt from the
// file and the index globals follow. The activity values are put in as the activity page holds
// them (InActiveTimeInRange, SetInActive). A node without its record ends the import with "Can not
// import data !"; what was read until then stays.
bool ImportSettingsFrom(OptionTree& tree, const ExchangeChoice& choice, const IniDocument& file);

}  // namespace gv

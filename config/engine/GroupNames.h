// Web Spy group names and passwords: the order in which the registry hands out the groups (which
// decides what the browser helper enforces), the names a group may take, the names and site
// patterns the settings file can carry, and the passwords.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// Compares two key names as the registry orders subkeys when it enumerates them: code unit by code
// unit after lower-casing each one, then the shorter name first (so "_" sorts before the letters).
// Negative, 0 or positive.
int CompareKeyNames(std::wstring_view a, std::wstring_view b) noexcept;

// Why `name` cannot be given to a new group, as the sentence shown to the administrator; nothing
// when it can. `existing` are the names of the groups already there. A name is refused when it is
// empty, has blanks at either end, is enclosed in a pair of quote marks, holds "\", "[", "]", CR
// or LF, is longer than 255 characters, equals an existing group's name without regard to case,
// or equals a section name of the external settings file or ends in "_URLs" (the group would
// collide with that section).
std::optional<std::wstring> GroupNameProblem(std::wstring_view name, const std::vector<std::wstring>& existing);

// Why the external settings file cannot carry a group of that name so that every reader reads it
// back as the same group, as a sentence naming the group; nothing when it can. The rules of
// GroupNameProblem that concern the file (all but the backslash and the registry's length limit),
// `others` being the names of the groups written before it: the file trims names, reads a
// quoted value without its quote marks, matches section names without regard to case and keeps
// the group list and each group's sites in sections of their own.
std::optional<std::wstring> SettingsFileGroupNameProblem(std::wstring_view name, const std::vector<std::wstring>& others);

// Why the external settings file cannot carry the site pattern `site` of the group `group` so that
// every reader reads it back as it is, as a sentence naming both (each cut as QuotedName cuts
// it); nothing when it can. The rules of the file's values that group names follow too: no blank
// at either end, no pair of enclosing quote marks, no line break, and at most kIniValueChars
// characters, the most a reader takes (a pattern cut shorter matches more sites).
std::optional<std::wstring> SettingsFileSiteProblem(std::wstring_view site, std::wstring_view group);

// Why a group password cannot be stored, as the sentence shown to the administrator; nothing when
// it can. The registry and the settings file keep it scrambled as 8-bit text in the system's code
// page: a character the code page lacks would be stored as "?", and every password of that length
// would then open the block.
std::optional<std::wstring> GroupPasswordProblem(std::wstring_view password);

}  // namespace gv

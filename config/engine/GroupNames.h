// Web Spy group names and passwords: the order in which the registry hands out the groups (which
// decides what the browser helper enforces), the names a group may take, and the passwords.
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
// empty, has blanks at either end, holds "\", "[", "]", CR or LF, is longer than 255 characters,
// equals an existing group's name without regard to case, or equals a section name of the
// external settings file or ends in "_URLs" (the group would collide with that section).
std::optional<std::wstring> GroupNameProblem(std::wstring_view name, const std::vector<std::wstring>& existing);

// Why a group password cannot be stored, as the sentence shown to the administrator; nothing when
// it can. The registry and the settings file keep it scrambled as 8-bit text in the system's code
// page: a character the code page lacks would be stored as "?", and every password of that length
// would then open the block.
std::optional<std::wstring> GroupPasswordProblem(std::wstring_view password);

}  // namespace gv

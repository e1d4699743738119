// What the registry holds for the Web Spy groups of the selected user, as this program last read
// or wrote it, so that a save can leave alone a group that did not change. A remembered group
// counts only while both of its keys show the state they had right after that read or write; a
// key written by anyone since, deleted or created anew makes the save write the group completely.
// Main thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/GroupValues.h"
#include "store/Registry.h"

namespace gv {

// One group as its keys hold it: the values as written (password scrambled), the site list of
// the record it came from or went to (the URLs key holds each of its sites once, in the spelling
// that comes first), and the state of the group key and of its URLs key then.
struct StoredGroup {
    GroupValues values;
    std::vector<std::wstring> sites;
    KeyState groupKey;
    KeyState sitesKey;
};

// Forgets every group (a load starts afresh).
void ForgetStoredGroups() noexcept;
// Remembers the group under SelectedUser's key `groupPath` (exact letter case).
void RememberStoredGroup(std::wstring_view groupPath, StoredGroup group);
void ForgetStoredGroup(std::wstring_view groupPath) noexcept;
// Takes the group remembered under `groupPath` out of memory, and gives it when both its keys
// still show the remembered state, so that the registry holds it as remembered.
std::optional<StoredGroup> TakeStoredGroup(std::wstring_view groupPath);

// Whether the group key `reg` has open, in state `state`, holds the eleven group values with
// their types and the URLs subkey, and nothing else: the key as a save leaves it.
bool HoldsOnlyGroupValues(const Registry& reg, const KeyState& state);

}  // namespace gv

// Loading, applying, saving and resetting the selected user's settings: moves values between the
// option tree's node records and the registry (policy keys through the policy store, the program's
// own Groups key directly). Main thread only; uses the shared `Reg`, `SelectedUser`, `CurrentUser`.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/engine/OptionTree.h"
#include "store/GroupValues.h"

namespace gv {

// The node records hold changes that have not been saved. Set by every edit of a page and by an
// accepted import; cleared at start-up, by a successful save and at the end of a change of user.
// A failed save leaves it set.
extern bool Modified;

// Fills every record of the tree for SelectedUser, rebuilds the zone and group children and sets
// the six index globals. Never stops half-way: a key that cannot be opened or a value of the wrong
// type gives the defaults, so afterwards every page node holds a record and the indices match the
// tree. Leaves Modified alone and reports nothing.
void LoadAll(OptionTree& tree);

// Writes every browser policy and setting of the records through the policy store (text settings
// with their one-time backup). Each write stands on its own: a refused one does not stop the
// others. Returns false when a value could not be written; `error` (when given) then holds
// "Failed to set data for '<name>'" for the first such value. Shows nothing.
bool ApplyAll(OptionTree& tree, std::wstring* error = nullptr);

// Writes SelectedUser's Groups key: pop-up choice, blocked-page path, every group with its site
// list, the activity values; then removes groups and sites that are no longer in the tree. Each
// write is made whatever the earlier ones gave. A group whose keys hold what its record says and
// show no change since this program last loaded or wrote them is left as it is; any other group
// is written completely (see StoredGroups.h). The current groups are written before anything
// stale is deleted. A group whose name cannot be a key name (see IsValidGroupName), or that
// differs from an earlier group only in letter case, is skipped and reported through
// CurrentMessages(); so is a group whose password the code page cannot hold, whose key then keeps
// what it held. Returns false when a write failed (error then names the first failure:
// "Failed to set data for '<name>'", or the key or value that could not be created or removed) or
// a group was skipped (error stays empty).
[[nodiscard]] bool SaveGroupsKey(OptionTree& tree, std::wstring& error);

// What the Save command asks of the engine: ApplyAll, then SaveGroupsKey (also after a refused
// policy write). Clears Modified only when both completed; otherwise one error, the first failure
// of the two, is reported through CurrentMessages().showError and Modified stays as it was.
[[nodiscard]] bool SaveAll(OptionTree& tree);

// Clears the program's policies for SelectedUser: every Boolean policy to 0, the toolbar bitmaps
// and window title removed, the 13 text settings restored from the backup key. The toolbar-button
// choices and everything under the user's Software\Gatevane stay.
void ResetAll();

// Whether a group can be stored under that name: not empty, no "\", at most 255 characters (the
// registry's limit for a key name), no NUL. Dialogs that create groups refuse other names.
bool IsValidGroupName(std::wstring_view name) noexcept;

// Display names of the browser's security zones in enumeration order. A zone whose attributes
// cannot be read gets the name "Zone <number>". Empty when the zone manager is unavailable.
std::vector<std::wstring> ListSecurityZones();

// Replaces the children of "Security Zones" by one node per name (picture 15 + position, empty
// record) and sets WebSpyIndex accordingly.
void RebuildZoneNodes(OptionTree& tree, const std::vector<std::wstring>& zoneNames);

// A group record as the registry and the settings file carry it (password scrambled with
// `scrambleKey`), and back. Nothing when the password has a character that the system's code page
// lacks (see GroupPasswordProblem): stored, it would read back as another password.
std::optional<GroupValues> trySpyInfoValues(const TSpyInfo& record, const std::wstring& scrambleKey);
void SetSpyInfoValues(TSpyInfo& record, const GroupValues& values, const std::wstring& scrambleKey);

}  // namespace gv

// The remembered state of the selected user's group keys.
#include "config/engine/StoredGroups.h"

#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "store/RegistryLayout.h"
#include "store/UserContext.h"

namespace gv {
namespace {

std::unordered_map<std::wstring, StoredGroup> remembered;

// Where a key of SelectedUser lies: the root and the path under it. Another user, or the same
// user reached through another root, is another place.
std::wstring placeOf(std::wstring_view groupPath) {
    const UserKeyPath at = UserKeyPathFor(groupPath);
    return std::to_wstring(reinterpret_cast<std::uintptr_t>(at.root)) + L":" + at.path;
}

std::optional<KeyState> stateNow(std::wstring_view path) {
    const UserKeyPath at = UserKeyPathFor(path);
    Registry reg(KEY_READ);
    reg.setRootKey(at.root);
    if (!reg.openKeyReadOnly(L"\\" + at.path)) return std::nullopt;
    return reg.tryKeyState();
}

}  // namespace

void ForgetStoredGroups() noexcept { remembered.clear(); }

void RememberStoredGroup(std::wstring_view groupPath, StoredGroup group) {
    remembered.insert_or_assign(placeOf(groupPath), std::move(group));
}

void ForgetStoredGroup(std::wstring_view groupPath) noexcept {
    try {
        remembered.erase(placeOf(groupPath));
    } catch (...) {
        // Out of memory for the key text: forget everything rather than keep a stale group.
        remembered.clear();
    }
}

std::optional<StoredGroup> TakeStoredGroup(std::wstring_view groupPath) {
    const auto it = remembered.find(placeOf(groupPath));
    if (it == remembered.end()) return std::nullopt;
    StoredGroup group = std::move(it->second);
    remembered.erase(it);
    const std::wstring path(groupPath);
    if (stateNow(path) != group.groupKey || stateNow(path + L"\\" + layout::kUrlsSubkey) != group.sitesKey)
        return std::nullopt;
    return group;
}

bool HoldsOnlyGroupValues(const Registry& reg, const KeyState& state) {
    if (state.values != std::size(layout::kGroupValueNames) || state.subkeys != 1) return false;
    for (const wchar_t* name : layout::kGroupValueNames) {
        const DWORD type = std::wstring_view(name) == layout::kPassword ? REG_SZ : REG_DWORD;
        if (reg.tryValueType(name) != type) return false;
    }
    return true;
}

}  // namespace gv

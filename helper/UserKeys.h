// Opening the browsing user's own program keys for the helper's reads.
#pragma once
#include <string_view>

namespace gv {

class Registry;

// Opens `path` (as Registry::openKey takes it) of the browsing user's program keys for reading
// their values: for full access, creating it when missing; when that is refused, for reading
// only. An administrator may make the user's Groups key read-only for the user, so that the user
// cannot delete the site groups; the groups, the log and the idle values must still apply then.
// `reg` needs write access again for a write, which fails on a key opened for reading. False
// when the key opens neither way (the key then counts as absent).
[[nodiscard]] bool openUserKeyToRead(Registry& reg, std::wstring_view path);

}  // namespace gv

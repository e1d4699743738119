// Opening the browsing user's own program keys for the helper's reads.
#include "helper/UserKeys.h"

#include "store/Registry.h"

namespace gv {

bool openUserKeyToRead(Registry& reg, std::wstring_view path) {
    return reg.openKey(path, true) || reg.openKeyReadOnly(path);
}

}  // namespace gv

// Messages of the security zone page.
#include "config/engine/SecurityZones.h"

namespace gv {

std::wstring ZoneAddMessage(HRESULT hr) {
    if (hr == E_ACCESSDENIED) return L"Attempted to enter a non-SSL site into a zone that requires server verification !";
    if (hr == E_FAIL) return L"The mapping already exists !";
    // Both spellings are tested because the comparison is exact: HRESULT_FROM_WIN32 sets the
    // failure and facility bits, so the wrapped value never equals the bare code.
    if (hr == static_cast<HRESULT>(ERROR_FILE_EXISTS) || hr == HRESULT_FROM_WIN32(ERROR_FILE_EXISTS))
        return L"The URL already exists in another zone !";
    return {};
}

}  // namespace gv

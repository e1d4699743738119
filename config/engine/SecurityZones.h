// Listing the browser's security zones for the "Security Zones" nodes, from any zone manager (the
// browser's own, or a stand-in in tests).
#pragma once
#include <windows.h>
#include <urlmon.h>

#include <string>
#include <vector>

namespace gv {

// Display names in enumeration order. Every call's result is checked: no enumerator gives no
// zones; a zone that cannot be fetched or whose attributes cannot be read still gets its entry,
// named "Zone <number>", because the zone page finds its zone by position.
std::vector<std::wstring> ListZonesFrom(IInternetZoneManager& zoneManager);

// The message shown after adding a site to a zone, by the security manager's result; empty when
// none is due (success included). "Exists in another zone" is recognised both as the system's
// HRESULT of ERROR_FILE_EXISTS and as the bare number 80.
std::wstring ZoneAddMessage(HRESULT hr);

}  // namespace gv

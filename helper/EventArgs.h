// Reading the arguments of a browser event as the browser passes them (last argument first,
// often by reference), without trusting their count or types.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>

namespace gv {

// The variant of argument `index` (0 = the last argument), references to variants followed;
// null when the list is null or too short.
const VARIANT* ArgumentVariant(const DISPPARAMS* params, unsigned index) noexcept;

// Argument `index` as text: a string as it stands, other types converted; empty when missing or
// not convertible.
std::wstring ArgumentText(const DISPPARAMS* params, unsigned index);

}  // namespace gv

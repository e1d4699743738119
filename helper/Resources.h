// Resource identifiers of gatevane.dll, shared by its .rc script and the code that loads them.
#pragma once

// The type library is the TYPELIB resource 1, where LoadTypeLib looks for it by default.
#define GV_TYPELIB_RESOURCE 1
// Key prefix under HKEY_LOCAL_MACHINE of the browser's helper-object list.
#define IDS_BROWSER_HELPER_KEY 101

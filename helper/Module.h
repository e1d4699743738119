// The library's module: its instance handle and the one count that says whether it may unload.
#pragma once
#include <windows.h>

namespace gv {

// Every live helper object, server lock, reference to the class factory and installed hook holds
// one count; DllCanUnloadNow answers S_OK only at zero.
void ModuleAddRef() noexcept;
void ModuleRelease() noexcept;
long ModuleCount() noexcept;

// The library's instance (set by DllMain; the executable's when the code is linked into one).
HINSTANCE ModuleInstance() noexcept;
void SetModuleInstance(HINSTANCE instance) noexcept;

}  // namespace gv

// The library's module: its instance handle and the one count that says whether it may unload.
#include "helper/Module.h"

#include <atomic>

namespace gv {
namespace {

std::atomic<long> gCount{0};
std::atomic<HINSTANCE> gInstance{nullptr};

}  // namespace

void ModuleAddRef() noexcept { ++gCount; }

void ModuleRelease() noexcept { --gCount; }

long ModuleCount() noexcept { return gCount.load(); }

HINSTANCE ModuleInstance() noexcept {
    HINSTANCE h = gInstance.load();
    return h ? h : GetModuleHandleW(nullptr);
}

void SetModuleInstance(HINSTANCE instance) noexcept { gInstance = instance; }

}  // namespace gv

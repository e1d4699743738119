// Move-only owners for Win32 handles: every handle is owned the moment it exists.
#pragma once
#include <windows.h>
#include <utility>

namespace gv {

// Traits: static Handle invalid(); static void close(Handle).
template <class Traits>
class Unique {
public:
    using Handle = typename Traits::Handle;
    // A default-constructed owner holds Traits::invalid() and closes nothing.
    Unique() noexcept = default;
    explicit Unique(Handle h) noexcept : h_(h) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& o) noexcept : h_(o.release()) {}
    // Takes o's handle and leaves o empty, then closes the handle this owner held before.
    Unique& operator=(Unique&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    ~Unique() { reset(); }

    Handle get() const noexcept { return h_; }
    // True for any value other than this type's invalid one, which differs by traits: null for
    // most, INVALID_HANDLE_VALUE for file and find handles.
    explicit operator bool() const noexcept { return h_ != Traits::invalid(); }
    // Frees the current handle and returns the slot for an out-parameter.
    Handle* put() noexcept {
        // Closes any held handle first, so a function that writes through the returned pointer
        // cannot leak the old one.
        reset();
        return &h_;
    }
    // Gives up ownership: the caller must then close the returned handle itself.
    Handle release() noexcept { return std::exchange(h_, Traits::invalid()); }
    void reset(Handle h = Traits::invalid()) noexcept {
        // h_ takes the new value before the old one is closed, so this owner stops holding the old
        // handle before it is closed.
        Handle old = std::exchange(h_, h);
        if (old != Traits::invalid()) Traits::close(old);
    }

private:
    Handle h_ = Traits::invalid();
};

struct HKeyTraits {
    using Handle = HKEY;
    static Handle invalid() noexcept { return nullptr; }
    // Predefined roots are never owned; guard anyway so a mistaken wrap cannot close one.
    static void close(Handle h) noexcept {
        // Handles from 0x80000000 through 0x800000FF are left open, the range of the predefined
        // root keys such as HKEY_LOCAL_MACHINE. Any other key is closed with RegCloseKey.
        if (reinterpret_cast<ULONG_PTR>(h) < 0x80000000u || reinterpret_cast<ULONG_PTR>(h) > 0x800000FFu) RegCloseKey(h);
    }
};
struct HandleTraits {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { CloseHandle(h); }
};
// CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so UniqueFile tests against
// that value.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(Handle h) noexcept { CloseHandle(h); }
};
// A find handle (FindFirstFileW) is closed by FindClose, not CloseHandle.
struct FindTraits {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(Handle h) noexcept { FindClose(h); }
};
struct ModuleTraits {
    using Handle = HMODULE;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { FreeLibrary(h); }
};
struct HookTraits {
    using Handle = HHOOK;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { UnhookWindowsHookEx(h); }
};
struct GdiTraits {
    using Handle = HGDIOBJ;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { DeleteObject(h); }
};
struct LocalMemTraits {
    using Handle = HLOCAL;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { LocalFree(h); }
};

using UniqueHKey = Unique<HKeyTraits>;
using UniqueHandle = Unique<HandleTraits>;
using UniqueFile = Unique<FileHandleTraits>;
using UniqueFind = Unique<FindTraits>;
using UniqueModule = Unique<ModuleTraits>;
using UniqueHook = Unique<HookTraits>;
using UniqueGdi = Unique<GdiTraits>;
using UniqueLocal = Unique<LocalMemTraits>;

}  // namespace gv

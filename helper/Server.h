// The library's COM server: the class factory of the helper object and the work of the four
// exports (gatevane.dll forwards to these). Every function here is noexcept.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace gv {

// {49E0E0F0-5C30-11D4-945D-000000000000}
inline constexpr CLSID CLSID_Gatevane = {0x49E0E0F0, 0x5C30, 0x11D4, {0x94, 0x5D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
// {EEE6FBF6-7CCC-44BD-AE73-A5F179E0245A}: the type library Waylock 1.0, locale 0x409.
inline constexpr GUID LIBID_Waylock = {0xEEE6FBF6, 0x7CCC, 0x44BD, {0xAE, 0x73, 0xA5, 0xF1, 0x79, 0xE0, 0x24, 0x5A}};
inline constexpr WORD kTypeLibMajor = 1;
inline constexpr WORD kTypeLibMinor = 0;
inline constexpr LCID kTypeLibLcid = 0x409;

inline constexpr wchar_t kHelperClassName[] = L"Gatevane";
inline constexpr wchar_t kThreadingModel[] = L"Apartment";

// The class factory: one static instance; every reference to it and every server lock holds the
// module count.
class TWaylockOPFactory final : public IClassFactory {
public:
    static TWaylockOPFactory& Instance() noexcept;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) noexcept override;
    ULONG STDMETHODCALLTYPE AddRef() noexcept override;
    ULONG STDMETHODCALLTYPE Release() noexcept override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) noexcept override;

    // Writes (true) or removes (false) the class entries under HKEY_CLASSES_ROOT and the
    // browser-helper key. Removal tries every entry and counts an absent one as removed.
    HRESULT UpdateRegistry(bool Register) noexcept;

private:
    TWaylockOPFactory() = default;
};

HRESULT ServerGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) noexcept;
HRESULT ServerCanUnloadNow() noexcept;
// Type library first, then the class entries; E_FAIL when any step failed (earlier steps stay).
HRESULT ServerRegister() noexcept;
HRESULT ServerUnregister() noexcept;

}  // namespace gv

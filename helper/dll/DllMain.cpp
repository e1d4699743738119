// Entry point and exports of gatevane.dll; the work is done by the helper library (gvhelper).
#include <windows.h>
#include <objbase.h>

#include "helper/HelperState.h"
#include "helper/HelperWindow.h"
#include "helper/Module.h"
#include "helper/Server.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        gv::SetModuleInstance(instance);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded by FreeLibrary (not at process exit): a class left registered would point at
        // this image's window procedure after the library is gone.
        gv::UnregisterHelperWindowClass();
        gv::helperState().clearValues();
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) { return gv::ServerGetClassObject(rclsid, riid, ppv); }

STDAPI DllCanUnloadNow() { return gv::ServerCanUnloadNow(); }

STDAPI DllRegisterServer() { return gv::ServerRegister(); }

STDAPI DllUnregisterServer() { return gv::ServerUnregister(); }

// Reading the arguments of a browser event.
#include "helper/EventArgs.h"

namespace gv {

const VARIANT* ArgumentVariant(const DISPPARAMS* params, unsigned index) noexcept {
    if (!params || !params->rgvarg || index >= params->cArgs) return nullptr;
    const VARIANT* v = &params->rgvarg[index];
    // A few levels at most: a chain of references to references is not something a browser sends.
    for (int depth = 0; depth < 4 && V_VT(v) == (VT_BYREF | VT_VARIANT); ++depth) {
        if (!V_VARIANTREF(v)) return nullptr;
        v = V_VARIANTREF(v);
    }
    return v;
}

std::wstring ArgumentText(const DISPPARAMS* params, unsigned index) {
    const VARIANT* v = ArgumentVariant(params, index);
    if (!v) return {};
    if (V_VT(v) == VT_BSTR) return V_BSTR(v) ? std::wstring(V_BSTR(v), SysStringLen(V_BSTR(v))) : std::wstring();
    if (V_VT(v) == (VT_BYREF | VT_BSTR))
        return V_BSTRREF(v) && *V_BSTRREF(v) ? std::wstring(*V_BSTRREF(v), SysStringLen(*V_BSTRREF(v))) : std::wstring();
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(v), 0, VT_BSTR))) return {};
    std::wstring result = V_BSTR(&text) ? std::wstring(V_BSTR(&text), SysStringLen(V_BSTR(&text))) : std::wstring();
    VariantClear(&text);
    return result;
}

}  // namespace gv

// The address box: a combo box whose drop-down lists the addresses it is given (the pages give
// those typed in the browser by the Windows user who runs the program), whose text starts as the
// first of them, and whose edit completes what is typed from the same list. The shell's SHAutoComplete does nothing under
// Wine, so the completion is an IAutoComplete2 object fed by an enumerator of our own.
#pragma once
#include <windows.h>
#include <objidl.h>

#include <string>
#include <vector>

#include <wrl/client.h>

namespace gv {

// A string enumerator over a fixed list (what IAutoComplete2 pulls its suggestions from).
// Returns a new object with one reference, or null when out of memory.
IEnumString* NewStringEnumerator(std::vector<std::wstring> items);

class AddressBox {
public:
    AddressBox() = default;
    AddressBox(const AddressBox&) = delete;
    AddressBox& operator=(const AddressBox&) = delete;
    ~AddressBox();

    // Fills the combo box `combo` with `items` (the pages give RunningUserTypedUrls), sets its text
    // to the first and binds the completion to its edit. The completion is optional: without it the
    // drop-down still offers the list.
    void attach(HWND combo, std::vector<std::wstring> items);
    // True when the completion object is bound to the edit.
    bool completing() const noexcept { return autoComplete_ != nullptr; }

private:
    Microsoft::WRL::ComPtr<IUnknown> autoComplete_;
};

}  // namespace gv

// The address box and its completion.
#include "platform/AddressBox.h"

#include <shldisp.h>
#include <shlguid.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace gv {

namespace {

// IEnumString over a copy of the list. Apartment-bound like its only user, the completion object.
class StringEnumerator final : public IEnumString {
public:
    // `at` is the index of the next item Next hands out. Clone passes its own position so the copy
    // resumes there.
    StringEnumerator(std::vector<std::wstring> items, std::size_t at) : items_(std::move(items)), at_(at) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) noexcept override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IEnumString) {
            *ppv = static_cast<IEnumString*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, LPOLESTR* out, ULONG* fetched) noexcept override {
        // `fetched` may be null only when a single item is asked for.
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        while (n < count && at_ < items_.size()) {
            const std::wstring& s = items_[at_];
            // Each string is a separate CoTaskMemAlloc block, which the caller frees. When an
            // allocation fails, the loop stops with the items fetched so far.
            auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(wchar_t)));
            if (!copy) break;
            s.copy(copy, s.size());
            copy[s.size()] = L'\0';
            out[n++] = copy;
            ++at_;
        }
        if (fetched) *fetched = n;
        // Example: with 3 items, at_ at 2 and count 5, one string is copied, *fetched is 1 and the
        // answer is S_FALSE.
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) noexcept override {
        // S_OK when all `count` items were there to skip, the last ones included.
        const std::size_t left = items_.size() - at_;
        at_ += std::min<std::size_t>(left, count);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() noexcept override {
        at_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumString** out) noexcept override {
        if (!out) return E_POINTER;
        try {
            *out = new StringEnumerator(items_, at_);
            return S_OK;
        } catch (...) {
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
    }

private:
    ~StringEnumerator() = default;
    std::vector<std::wstring> items_;
    std::size_t at_;
    std::atomic<ULONG> refs_{1};
};

}  // namespace

IEnumString* NewStringEnumerator(std::vector<std::wstring> items) {
    try {
        // The nothrow new gives null on allocation failure. The try covers anything thrown while
        // the items are moved in.
        return new (std::nothrow) StringEnumerator(std::move(items), 0);
    } catch (...) {
        return nullptr;
    }
}

AddressBox::~AddressBox() = default;

void AddressBox::attach(HWND combo, std::vector<std::wstring> items) {
    // Emptied first, so a second attach replaces the list instead of adding to it.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const auto& u : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u.c_str()));
    SetWindowTextW(combo, items.empty() ? L"" : items.front().c_str());

    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // The completion binds to the combo's edit child. Without that edit, the box keeps only the
    // filled drop-down.
    if (!GetComboBoxInfo(combo, &info) || !info.hwndItem) return;
    Microsoft::WRL::ComPtr<IAutoComplete2> ac;
    if (FAILED(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&ac))) || !ac) return;
    Microsoft::WRL::ComPtr<IEnumString> source;
    // Attach adopts the single reference NewStringEnumerator returns, without adding another. The
    // ComPtr then releases it on every return path; Init is left to take its own reference.
    source.Attach(NewStringEnumerator(std::move(items)));
    if (!source || FAILED(ac->Init(info.hwndItem, source.Get(), nullptr, nullptr))) return;
    ac->SetOptions(ACO_AUTOSUGGEST | ACO_AUTOAPPEND);
    // Stored only after Init succeeded. Holding this reference keeps the completion object, and so
    // its binding to the edit, alive for the box's lifetime.
    autoComplete_ = ac;
}

}  // namespace gv

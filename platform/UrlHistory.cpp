// URL history: the browser's store, or the WinINet cache's "Visited:" entries where it has none.
#include "platform/UrlHistory.h"

#include <ole2.h>
#include <oleauto.h>
#include <urlhist.h>
#include <wininet.h>
#include <wrl/client.h>

#include <algorithm>

#include "base/DateText.h"
#include "base/Unique.h"

namespace gv {

namespace {

// Supplies the URL history through two stores behind UrlHistoryStore. BrowserHistoryStore asks the
// COM history object created from kCLSID_CUrlHistory, and falls back to an embedded
// UrlCacheHistoryStore when creation failed or a call answers E_NOTIMPL. The cache store walks
// every WinINet cache entry, keeps those named with kVisitedPrefix and records that name as
// storeKey so a delete can find the entry directly. TUrlHistory reads one store into items_ and
// sorts it.
constexpr GUID kCLSID_CUrlHistory = {0x3c374a40, 0xbae4, 0x11cf, {0xbf, 0x7d, 0x00, 0xaa, 0x00, 0x69, 0x46, 0xee}};
constexpr wchar_t kVisitedPrefix[] = L"Visited:";

// A failed FindFirstUrlCacheEntryW gives a null handle, so null is the value Unique treats as
// invalid.
struct CacheFindTraits {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { FindCloseUrlCache(h); }
};

// The address inside a visited entry's name: "Visited: user@address".
std::wstring addressOf(const std::wstring& entryName) {
    const auto at = entryName.find(L'@');
    return at == std::wstring::npos ? std::wstring() : entryName.substr(at + 1);
}

// Calls `f(info)` for every entry of the cache; the pattern search is not supported everywhere,
// so all entries are walked.
template <class F>
void forEachCacheEntry(F&& f) {
    // An entry that does not fit fails with ERROR_INSUFFICIENT_BUFFER and puts the needed size in
    // `size`; the buffer grows to it, `info` is taken again because the data may have moved, and
    // the larger buffer is kept for later entries.
    std::vector<BYTE> buf(4096);
    auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buf.data());
    DWORD size = static_cast<DWORD>(buf.size());
    Unique<CacheFindTraits> find(FindFirstUrlCacheEntryW(nullptr, info, &size));
    if (!find && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buf.resize(size);
        info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buf.data());
        find.reset(FindFirstUrlCacheEntryW(nullptr, info, &size));
    }
    if (!find) return;
    for (;;) {
        f(*info);
        // `size` is in and out: the previous call left the size of its entry there, so it is reset
        // to the whole buffer each time.
        size = static_cast<DWORD>(buf.size());
        if (!FindNextUrlCacheEntryW(find.get(), info, &size)) {
            // Any other failure, including ERROR_NO_MORE_ITEMS at the end of the cache, ends the
            // walk, as does a second failure after growing.
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
            buf.resize(size);
            info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buf.data());
            if (!FindNextUrlCacheEntryW(find.get(), info, &size)) break;
        }
    }
}

bool isVisited(const INTERNET_CACHE_ENTRY_INFOW& info) {
    // Only names that begin with "Visited:" exactly (case counts); entries without a name are
    // skipped.
    return info.lpszSourceUrlName && wcsncmp(info.lpszSourceUrlName, kVisitedPrefix, wcslen(kVisitedPrefix)) == 0;
}

class UrlCacheHistoryStore final : public UrlHistoryStore {
public:
    HRESULT enumerate(std::vector<UrlHistoryEntry>& entries) override {
        forEachCacheEntry([&](const INTERNET_CACHE_ENTRY_INFOW& info) {
            if (!isVisited(info)) return;
            UrlHistoryEntry e;
            e.storeKey = info.lpszSourceUrlName;
            e.url = addressOf(e.storeKey);
            e.lastVisited = FileTimeToLocalOleDate(info.LastAccessTime);
            e.lastUpdated = FileTimeToLocalOleDate(info.LastModifiedTime);
            e.expires = FileTimeToLocalOleDate(info.ExpireTime);
            entries.push_back(std::move(e));
        });
        return S_OK;
    }
    // The cache finds an entry by its name at once; a search by address would walk it all.
    HRESULT deleteEntry(const UrlHistoryEntry& entry) override {
        if (entry.storeKey.empty()) return E_INVALIDARG;
        return DeleteUrlCacheEntryW(entry.storeKey.c_str()) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    }
    // Names first: the walk must not run over entries it deletes.
    HRESULT clear() override {
        std::vector<std::wstring> names;
        forEachCacheEntry([&](const INTERNET_CACHE_ENTRY_INFOW& info) {
            if (isVisited(info)) names.emplace_back(info.lpszSourceUrlName);
        });
        HRESULT hr = S_OK;
        // Every name is tried even after a failure; the result is the error of the last failing
        // delete, or S_OK.
        for (const auto& n : names)
            if (!DeleteUrlCacheEntryW(n.c_str())) hr = HRESULT_FROM_WIN32(GetLastError());
        return hr;
    }
};

class BrowserHistoryStore final : public UrlHistoryStore {
public:
    // A failed CoCreateInstance (for example without COM initialised on this thread) leaves store_
    // null, which every method below reads as "use the cache".
    BrowserHistoryStore() {
        (void)CoCreateInstance(kCLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IUrlHistoryStg2),
                               reinterpret_cast<void**>(store_.GetAddressOf()));
    }
    HRESULT enumerate(std::vector<UrlHistoryEntry>& entries) override {
        Microsoft::WRL::ComPtr<IEnumSTATURL> list;
        const HRESULT hr = store_ ? store_->EnumUrls(&list) : E_NOTIMPL;
        // Falls back when EnumUrls is not implemented or succeeds without giving an enumerator.
        if (hr == E_NOTIMPL || (SUCCEEDED(hr) && !list)) return cache_.enumerate(entries);
        if (FAILED(hr)) return hr;
        for (;;) {
            STATURL s{};
            s.cbSize = sizeof s;
            ULONG got = 0;
            const HRESULT next = list->Next(1, &s, &got);
            // Falls back only when the first Next is refused; after entries came from the store,
            // E_NOTIMPL just ends the list.
            if (next == E_NOTIMPL && entries.empty()) return cache_.enumerate(entries);
            // S_FALSE or nothing returned marks the end; any other error also stops, and what was
            // gathered is kept with S_OK.
            if (next != S_OK || got != 1) break;
            UrlHistoryEntry e;
            if (s.pwcsUrl) e.url = s.pwcsUrl;
            if (s.pwcsTitle) e.title = s.pwcsTitle;
            e.lastVisited = FileTimeToLocalOleDate(s.ftLastVisited);
            e.lastUpdated = FileTimeToLocalOleDate(s.ftLastUpdated);
            e.expires = FileTimeToLocalOleDate(s.ftExpires);
            // The caller owns both strings from Next and frees them with the COM allocator; a null
            // pointer is accepted.
            CoTaskMemFree(s.pwcsUrl);
            CoTaskMemFree(s.pwcsTitle);
            entries.push_back(std::move(e));
        }
        return S_OK;
    }
    // An entry with a cache name came from the cache; the browser's store deletes by address.
    HRESULT deleteEntry(const UrlHistoryEntry& entry) override {
        // Only the cache store fills storeKey, so such entries go back to it even when the
        // browser's store exists.
        if (!entry.storeKey.empty() || !store_) return cache_.deleteEntry(entry);
        return store_->DeleteUrl(entry.url.c_str(), 0);
    }
    HRESULT clear() override {
        const HRESULT hr = store_ ? store_->ClearHistory() : E_NOTIMPL;
        return hr == E_NOTIMPL ? cache_.clear() : hr;
    }

private:
    Microsoft::WRL::ComPtr<IUrlHistoryStg2> store_;
    UrlCacheHistoryStore cache_;
};

}  // namespace

std::unique_ptr<UrlHistoryStore> CreateUrlHistoryStore() { return std::make_unique<BrowserHistoryStore>(); }

double FileTimeToLocalOleDate(const FILETIME& ft) {
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) return 0;
    FILETIME local{};
    SYSTEMTIME st{};
    double date = 0;
    if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st) || !SystemTimeToVariantTime(&st, &date)) return 0;
    return date;
}

std::wstring DateTimeText(double oleDate) {
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(oleDate, &st)) return {};
    st.wMilliseconds = 0;  // an OLE date-time is read to the whole second
    return LocaleDateTimeText(st);
}

int TUrlHistory::Enumerate() {
    items_.clear();
    if (store_) (void)store_->enumerate(items_);
    auto key = [this](const UrlHistoryEntry& a, const UrlHistoryEntry& b) {
        switch (sortField) {
        case SortField::LastVisited: return a.lastVisited < b.lastVisited;
        case SortField::Title: return a.title < b.title;
        case SortField::Url: return a.url < b.url;
        case SortField::LastUpdated: return a.lastUpdated < b.lastUpdated;
        case SortField::Expires: return a.expires < b.expires;
        }
        return false;
    };
    std::stable_sort(items_.begin(), items_.end(), [&](const UrlHistoryEntry& a, const UrlHistoryEntry& b) {
        // Descending swaps the arguments instead of negating the result, so equal keys still
        // compare false and stable_sort keeps the store's order for them in both directions;
        // strings compare by wchar_t value, so "B" sorts before "a".
        return ascending ? key(a, b) : key(b, a);
    });
    return static_cast<int>(items_.size());
}

int TUrlHistory::DeleteUrls() {
    if (!store_) return 0;
    // A fresh walk rather than items_: entries added since the last Enumerate are offered too, and
    // items_ is left as it was.
    std::vector<UrlHistoryEntry> all;
    (void)store_->enumerate(all);
    int deleted = 0;
    for (const auto& e : all) {
        bool deleteIt = false;
        if (OnDelete) OnDelete(e, deleteIt);
        // Counted only when flagged and the store's delete succeeds; without OnDelete nothing is
        // deleted.
        if (deleteIt && SUCCEEDED(store_->deleteEntry(e))) ++deleted;
    }
    return deleted;
}

int TUrlHistory::DeleteUrl(const std::wstring& url) {
    if (!store_) return 0;
    int deleted = 0;
    // Each entry of items_ with that address is deleted on its own, so a URL listed twice counts
    // twice when both deletes succeed.
    for (const auto& e : items_)
        if (e.url == url && SUCCEEDED(store_->deleteEntry(e))) ++deleted;
    return deleted;
}

void TUrlHistory::ClearHistory() {
    if (store_) (void)store_->clear();
}

}  // namespace gv

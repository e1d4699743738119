// The browser's URL history of the user who runs the program: enumerate (sorted), a delete pass
// that asks for each entry, and clearing. The browser's history store (IUrlHistoryStg2) is asked
// first; where it is missing or answers E_NOTIMPL (Wine), the visited entries of the WinINet URL
// cache that it keeps are used instead. Main thread.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gv {

// Times are local OLE date-times; 0 (30 December 1899) when the history has none or the time
// cannot be represented.
struct UrlHistoryEntry {
    std::wstring url;
    std::wstring title;
    double lastVisited = 0;
    double lastUpdated = 0;
    double expires = 0;
    // How the store finds the entry again without a search: the URL cache's name of the entry;
    // empty for the browser's store, which deletes by address.
    std::wstring storeKey;
};

// Where the entries come from.
class UrlHistoryStore {
public:
    virtual ~UrlHistoryStore() = default;
    // One walk of the whole history.
    virtual HRESULT enumerate(std::vector<UrlHistoryEntry>& entries) = 0;
    // Deletes one entry as enumerate gave it, without walking the history.
    virtual HRESULT deleteEntry(const UrlHistoryEntry& entry) = 0;
    virtual HRESULT clear() = 0;
};

// The browser's store with the URL cache behind it.
std::unique_ptr<UrlHistoryStore> CreateUrlHistoryStore();

// The URL history component.
class TUrlHistory {
public:
    explicit TUrlHistory(std::unique_ptr<UrlHistoryStore> store = CreateUrlHistoryStore()) : store_(std::move(store)) {}

    enum class SortField { LastVisited, Title, Url, LastUpdated, Expires };
    SortField sortField = SortField::LastVisited;
    bool ascending = true;

    // Drops the previous entries, reads the whole history and sorts it (stable); the count.
    int Enumerate();
    const std::vector<UrlHistoryEntry>& Items() const noexcept { return items_; }

    // Asked for every entry of the history; setting the flag deletes the entry.
    std::function<void(const UrlHistoryEntry& entry, bool& deleteIt)> OnDelete;
    // Walks the whole history once more, deleting each entry as it is flagged; the number deleted.
    int DeleteUrls();
    // Deletes every entry of exactly `url` (case counts) among those of the last Enumerate,
    // each as the store knows it, without walking the history; the number deleted. Items() stays.
    int DeleteUrl(const std::wstring& url);
    // Empties the whole history.
    void ClearHistory();

private:
    std::unique_ptr<UrlHistoryStore> store_;
    std::vector<UrlHistoryEntry> items_;
};

// A local OLE date-time as the user's locale writes it: the short date, then the time unless it
// is midnight.
std::wstring DateTimeText(double oleDate);

// FILETIME (UTC) to a local OLE date-time; 0 for a zero or unrepresentable time.
double FileTimeToLocalOleDate(const FILETIME& ft);

}  // namespace gv

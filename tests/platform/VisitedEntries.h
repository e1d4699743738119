// Visited entries that tests put into the WinINet URL cache, as the browser records a visit.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include <string>

namespace gv::test {

// A visited entry of `user` whose last visit lies `daysAgo` days back.
inline void visit(const std::wstring& url, int daysAgo, const std::wstring& user = L"gvtest") {
    const std::wstring name = L"Visited: " + user + L"@" + url;
    FILETIME none{};
    // Wine opens the cache's containers lazily; while another process of the prefix is setting
    // them up or growing the index, a commit can fail with ERROR_FILE_NOT_FOUND, under a loaded
    // machine's parallel tests for over a second. Tries for up to about five seconds ride that out.
    BOOL committed = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 50 && !committed; ++attempt) {
        if (attempt) Sleep(100);
        committed = CommitUrlCacheEntryW(name.c_str(), nullptr, none, none, NORMAL_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY,
                                         nullptr, 0, nullptr, nullptr);
        error = committed ? 0 : GetLastError();
        if (!committed && error != ERROR_FILE_NOT_FOUND) break;
    }
    ASSERT_TRUE(committed) << error;
    SYSTEMTIME now{};
    GetSystemTime(&now);
    FILETIME ft{};
    SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart -= static_cast<ULONGLONG>(daysAgo) * 24 * 3600 * 10000000ULL;
    INTERNET_CACHE_ENTRY_INFOW info{};
    info.dwStructSize = sizeof info;
    info.LastAccessTime = {t.LowPart, t.HighPart};
    ASSERT_TRUE(SetUrlCacheEntryInfoW(name.c_str(), &info, CACHE_ENTRY_ACCTIME_FC)) << GetLastError();
}

}  // namespace gv::test

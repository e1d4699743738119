// Screenshots and artifact paths for the window tests.
#include "UiTestSupport.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <set>

#include "base/Unique.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "platform/App.h"
#include "platform/Window.h"
#include "store/UserContext.h"

namespace gv::test {

// Copies the window's rectangle from the screen DC into a 24-bit DIB section and writes that DIB
// out as a .bmp. A positive biHeight makes the rows bottom-up, the order a BMP file stores them
// in, so the bits are written unchanged.
bool saveWindowBitmap(HWND hwnd, const std::wstring& path, int* distinctColours) {
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    // UniqueGdi frees the DIB section on every return path.
    UniqueGdi dib(CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    bool ok = false;
    if (dib && mem) {
        HGDIOBJ old = SelectObject(mem, dib.get());
        // The window as the screen shows it: window tests run one at a time, so nothing covers it.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        // Wine hands painted pixels to the display from its message loop, not at once.
        pumpFor(100);
        // The copy is taken from the screen at the window's screen coordinates, so anything drawn
        // over the window would be captured too.
        ok = BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        SelectObject(mem, old);
    }
    ReleaseDC(nullptr, screen);
    if (mem) DeleteDC(mem);
    if (!ok) return false;
    // GDI may still be drawing into the DIB in batches; the flush finishes that before the CPU
    // reads `bits`.
    GdiFlush();
    // Each 24-bit row is padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, rounded
    // up to 304.
    const int stride = ((w * 3 + 3) / 4) * 4;
    if (distinctColours) {
        std::set<unsigned> colours;
        const auto* p = static_cast<const unsigned char*>(bits);
        // Every second pixel in each direction is sampled; the blue, green and red bytes are
        // packed into one key per colour.
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2) {
                const unsigned char* px = p + y * stride + x * 3;
                colours.insert(px[0] | (px[1] << 8) | (px[2] << 16));
            }
        *distinctColours = static_cast<int>(colours.size());
    }
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // The pixels follow the two headers directly, since a 24-bit bitmap has no colour table.
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * h);
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    fwrite(bits, static_cast<size_t>(stride) * h, 1, f);
    fclose(f);
    return true;
}

std::vector<std::wstring> listBoxRows(HWND list) {
    std::vector<std::wstring> rows;
    // The count is read once, before the loop starts.
    for (int i = 0, n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i) rows.push_back(listBoxText(list, i));
    return rows;
}

std::vector<std::wstring> listViewRows(HWND list) {
    std::vector<std::wstring> rows;
    for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i) {
        wchar_t buf[1024] = {};
        // Texts longer than 1023 characters come back cut short to fit the buffer.
        ListView_GetItemText(list, i, 0, buf, 1024);
        rows.push_back(buf);
    }
    return rows;
}

std::wstring artifactFolder() {
    wchar_t buf[MAX_PATH] = {};
    std::wstring folder;
    // With GV_OUT set, the folder is its parent's artifacts folder; otherwise it is relative to
    // the working directory.
    if (GetEnvironmentVariableW(L"GV_OUT", buf, MAX_PATH)) folder = std::wstring(buf) + L"\\..\\artifacts";
    else folder = L".\\artifacts";
    // A failure here, for instance because the folder already exists, is ignored.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Any earlier store file with this name is deleted before the store is created, so each test
// starts with an empty store. The platform is saved before isNT is forced, so the destructor
// restores the original.
ProgramGlobals::ProgramGlobals(ScriptedMessages& messages, const std::wstring& storeName) {
    Application::instance().reset();
    Application::instance().setTitle(kAppTitle);
    Application::instance().setShowMainForm(false);
    SetMessages(&messages);
    RouteKitMessagesToEngine();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    storePath_ = std::wstring(temp) + storeName;
    DeleteFileW(storePath_.c_str());
    SettingsStore = std::make_unique<TEncriptor>(storePath_, true);
    savedPlatform_ = userPlatform();
    userPlatform().isNT = true;
}

// The store is released before its file is deleted, and the application is reset last.
ProgramGlobals::~ProgramGlobals() {
    userPlatform() = savedPlatform_;
    SettingsStore.reset();
    DeleteFileW(storePath_.c_str());
    SetMessages(nullptr);
    Application::instance().reset();
}

std::unique_ptr<TMainFrm> startMainWindow(std::function<void()> initUsers) {
    auto frm = std::make_unique<TMainFrm>();
    frm->hooks.isAdministrator = [] { return true; };
    frm->hooks.checkAdminPassword = [] { return true; };
    frm->hooks.initUsers = std::move(initUsers);
    if (!frm->Create(L"")) return nullptr;
    ShowWindow(frm->hwnd(), SW_SHOW);
    // The window gets time to handle the messages its creation and showing queued.
    pumpFor(50);
    return frm;
}

std::unique_ptr<TMainFrm> startMainWindow(const std::wstring& user, const std::wstring& keyName) {
    return startMainWindow([user, keyName] {
        CurrentUser = GetCurrentUserName();
        UserInfos = {{user, keyName, L"C:\\gv-fake\\a.dat"}};
        SelectedUser = user;
    });
}

bool showNodePage(TMainFrm& frm, int index) {
    frm.OptTreeView().select(index);
    // Waits until the tree has no selection change pending and the page shown belongs to the node
    // at `index`.
    return pumpUntil([&] { return !frm.OptTreeView().changePending() && frm.currentPage() && frm.currentPage()->Node == frm.tree().nodeAt(index); });
}

void initWindowTestSuite() {
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
}

BOOL CALLBACK DialogAnswer::find(HWND hwnd, LPARAM) {
    // Returning TRUE continues the enumeration. A window only matches when it is visible and its
    // caption equals the front step's caption exactly.
    if (steps_.empty() || !IsWindowVisible(hwnd) || windowText(hwnd) != steps_.front().caption) return TRUE;
    // Taken off before it acts: the step may run the modal loop of the next window.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (steps_.empty()) seen_ = true;
    if (step.act) step.act(hwnd);
    // FALSE stops the enumeration, so each tick answers at most one window.
    return FALSE;
}

void CALLBACK DialogAnswer::tick(HWND, UINT, UINT_PTR, DWORD) {
    // The timer belongs to the thread and has no window, so it fires from any message loop on this
    // thread, including a modal dialog's; once the steps run out, ticks do nothing.
    if (!steps_.empty()) EnumThreadWindows(GetCurrentThreadId(), &find, 0);
}

}  // namespace gv::test

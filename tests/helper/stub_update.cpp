// Stand-in for gatevane.exe in the update tests: appends its command-line arguments as one line
// to the file named by GV_STUB_LOG and ends.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"GV_STUB_LOG", path, MAX_PATH)) return 1;
    FILE* f = _wfopen(path, L"ab");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i) fprintf(f, "%s%ls", i > 1 ? " " : "", argv[i]);
    fputs("\r\n", f);
    fclose(f);
    return 0;
}

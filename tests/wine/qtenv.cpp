// Runs a program under Wine with Qt's environment variables set inside
// Windows: Wine does not pass QT_* variables on from the Unix side.
//   qtenv.exe NAME=VALUE ... -- program.exe [arguments...]
// Exits with the program's own exit code.

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// Quotes one argument as the C runtime splits a command line.
std::wstring quoted(const wchar_t *arg)
{
    std::wstring out = L"\"";
    unsigned backslashes = 0;
    for (const wchar_t *p = arg; *p; ++p) {
        if (*p == L'\\') {
            ++backslashes;
            continue;
        }
        if (*p == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out += *p;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int i = 1;
    for (; i < argc && std::wcscmp(argv[i], L"--") != 0; ++i) {
        std::wstring pair = argv[i];
        const auto at = pair.find(L'=');
        if (at == std::wstring::npos)
            return 125;
        SetEnvironmentVariableW(pair.substr(0, at).c_str(), pair.substr(at + 1).c_str());
    }
    if (++i >= argc)
        return 125;

    std::wstring commandLine;
    for (int j = i; j < argc; ++j)
        commandLine += (j > i ? L" " : L"") + quoted(argv[j]);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return 127;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

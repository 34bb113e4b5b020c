// Tells every top-level window that the regional settings changed, as the
// Control Panel does after the user picks another decimal symbol.

#include <windows.h>

int main()
{
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                                             reinterpret_cast<LPARAM>(L"intl"),
                                             SMTO_ABORTIFHUNG, 5000, &result);
    return sent ? 0 : 1;
}

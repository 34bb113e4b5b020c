/* Prints a window's UI Automation tree, one element a line, as a screen
 * reader's client reads it through UI Automation's flat API:
 *
 *   uia-tree.exe [TITLE]      (default "Quelmira")
 *
 * It waits for the top-level window of that title, then walks the raw view
 * depth first. Each line: depth, control type, Name, AutomationId,
 * FullDescription, IsOffscreen, bounding rectangle (left,top,width,height),
 * HasKeyboardFocus, separated by tabs; "-" where the provider does not
 * support the property. Text comes out as UTF-8.
 *
 * Debian 12's mingw-w64 has neither these declarations nor an import library
 * for uiautomationcore.dll, so the few functions a walk needs are declared
 * here and looked up at run time. */

#include <windows.h>
#include <oleauto.h>

#include <stdio.h>
#include <string.h>

/* Finds a window by its title, binds six entry points of uiautomationcore.dll by name and prints
   one tab-separated line for each element reached from that window. main fills the function
   pointers and the notSupported marker, which are shared by the whole file, so both must be set
   before walk runs. walk then prints a node through putProperty and asks navigate for its first
   child and that child's siblings, recursing into each. Nodes are opaque handles that whoever
   obtained them has to release. Exit code 2 means no window was found, 3 that UI Automation could
   not be used. */
typedef void *HUIANODE;
typedef int PROPERTYID;

enum { ConditionType_True = 0 };
enum { NavigateDirection_NextSibling = 1, NavigateDirection_FirstChild = 3 };
enum { TreeScope_Element = 1 };
enum { AutomationElementMode_Full = 1 };

/* Handed to the DLL by pointer, like UiaCacheRequest, so the order and size of the fields are part
   of the call and must stay as they are. */
struct UiaCondition {
    int ConditionType;
};

struct UiaCacheRequest {
    struct UiaCondition *pViewCondition;
    int Scope;
    PROPERTYID *pProperties;
    int cProperties;
    int *pPatterns;
    int cPatterns;
    int automationElementMode;
};

/* The DLL knows properties only by number, so a new column needs its id here and an entry in
   walk's shown array. */
enum {
    UIA_BoundingRectanglePropertyId = 30001,
    UIA_ControlTypePropertyId = 30003,
    UIA_NamePropertyId = 30005,
    UIA_HasKeyboardFocusPropertyId = 30008,
    UIA_AutomationIdPropertyId = 30011,
    UIA_IsOffscreenPropertyId = 30022,
    UIA_FullDescriptionPropertyId = 30159,
};

typedef HRESULT(WINAPI *NodeFromHandle)(HWND, HUIANODE *);
typedef HRESULT(WINAPI *Navigate)(HUIANODE, int, struct UiaCondition *, struct UiaCacheRequest *,
                                  SAFEARRAY **, BSTR *);
typedef HRESULT(WINAPI *GetPropertyValue)(HUIANODE, PROPERTYID, VARIANT *);
typedef HRESULT(WINAPI *NodeFromVariant)(VARIANT *, HUIANODE *);
typedef BOOL(WINAPI *NodeRelease)(HUIANODE);
typedef HRESULT(WINAPI *ReservedNotSupported)(IUnknown **);

/* Null until main has looked them up; nothing below main checks them again. */
static NodeFromHandle uiaNodeFromHandle;
static Navigate uiaNavigate;
static GetPropertyValue uiaGetPropertyValue;
static NodeFromVariant uiaNodeFromVariant;
static NodeRelease uiaNodeRelease;
static IUnknown *notSupported;

/* Turns a control type id into a readable word: 50033 prints as Pane. An id that is not listed
   prints as its number, so a gap in the table loses no information. */
static const struct {
    int id;
    const char *name;
} controlTypes[] = {
    {50000, "Button"},   {50002, "CheckBox"},  {50003, "ComboBox"},  {50004, "Edit"},
    {50006, "Image"},    {50007, "ListItem"},  {50008, "List"},      {50011, "MenuItem"},
    {50015, "Slider"},   {50016, "Spinner"},   {50020, "Text"},      {50021, "ToolBar"},
    {50022, "ToolTip"},  {50025, "Custom"},    {50026, "Group"},     {50030, "Document"},
    {50032, "Window"},   {50033, "Pane"},      {50037, "TitleBar"},  {50038, "Separator"},
};

/* The length is passed explicitly, so text needs no terminator. A name holding "a", a tab and "b"
   comes out as "a b". */
static void putText(const WCHAR *text, UINT length)
{
    char buffer[1024];
    int n;
    UINT i;
    WCHAR clean[512];
    if (length > 511)
        length = 511;
    /* A field stays on its line and in its column. */
    for (i = 0; i < length; ++i)
        clean[i] = (text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r') ? L' ' : text[i];
    n = WideCharToMultiByte(CP_UTF8, 0, clean, (int)length, buffer, sizeof buffer, NULL, NULL);
    fwrite(buffer, 1, (size_t)n, stdout);
}

/* A provider without the property yields either an empty variant or UI Automation's reserved
   object, which is recognised by comparing pointers, not contents. */
static int unsupported(const VARIANT *v)
{
    return V_VT(v) == VT_EMPTY || (V_VT(v) == VT_UNKNOWN && V_UNKNOWN(v) == notSupported);
}

/* Writes its tab before anything can fail, so a failed or unsupported property still fills its
   column and later ones do not shift. */
static void putProperty(HUIANODE node, PROPERTYID id)
{
    VARIANT v;
    VariantInit(&v);
    fputc('\t', stdout);
    if (FAILED(uiaGetPropertyValue(node, id, &v)) || unsupported(&v)) {
        fputs("-", stdout);
    } else if (V_VT(&v) == VT_BSTR) {
        /* A null string leaves the column empty, which differs from the "-" of an unsupported
           property. */
        if (V_BSTR(&v))
            putText(V_BSTR(&v), SysStringLen(V_BSTR(&v)));
    } else if (V_VT(&v) == VT_BOOL) {
        fputs(V_BOOL(&v) ? "true" : "false", stdout);
    } else if (V_VT(&v) == VT_I4 && id == UIA_ControlTypePropertyId) {
        const char *name = NULL;
        size_t i;
        for (i = 0; i < sizeof controlTypes / sizeof controlTypes[0]; ++i)
            if (controlTypes[i].id == V_I4(&v))
                name = controlTypes[i].name;
        if (name)
            fputs(name, stdout);
        else
            printf("%ld", (long)V_I4(&v));
    } else if (V_VT(&v) == (VT_ARRAY | VT_R8) && SafeArrayGetDim(V_ARRAY(&v)) == 1) {
        /* With hi at -1 the loop prints nothing if the bounds cannot be read. Four doubles 10, 20,
           300 and 200 print as 10,20,300,200, the comma going before every value but the first. */
        LONG i, lo = 0, hi = -1;
        SafeArrayGetLBound(V_ARRAY(&v), 1, &lo);
        SafeArrayGetUBound(V_ARRAY(&v), 1, &hi);
        for (i = lo; i <= hi; ++i) {
            double d = 0;
            SafeArrayGetElement(V_ARRAY(&v), &i, &d);
            printf(i > lo ? ",%.0f" : "%.0f", d);
        }
    } else {
        /* An unexpected variant type shows up by its number instead of passing for a missing
           value. */
        printf("?vt=%d", V_VT(&v));
    }
    VariantClear(&v);
}

/* The first child or the next sibling in the raw view, or NULL. */
static HUIANODE navigate(HUIANODE node, int direction)
{
    /* A condition that is true for every element, used both for the search and as the view, so no
       element is filtered out. */
    struct UiaCondition all = {ConditionType_True};
    struct UiaCacheRequest request = {&all, TreeScope_Element, NULL, 0, NULL, 0,
                                      AutomationElementMode_Full};
    SAFEARRAY *data = NULL;
    BSTR structure = NULL;
    HUIANODE next = NULL;
    if (SUCCEEDED(uiaNavigate(node, direction, &all, &request, &data, &structure)) && data) {
        /* The result is a two-dimensional array of variants, hence two indices; the element at 0,0
           holds the node found. If reading it fails, next stays NULL and the caller sees the end
           of the siblings. */
        LONG at[2] = {0, 0};
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(SafeArrayGetElement(data, at, &v)))
            uiaNodeFromVariant(&v, &next);
        VariantClear(&v);
        SafeArrayDestroy(data);
    }
    SysFreeString(structure);
    return next;
}

/* Does not release node, which stays the caller's; it releases just the children it obtained
   itself. */
static void walk(HUIANODE node, int depth)
{
    static const PROPERTYID shown[] = {
        UIA_ControlTypePropertyId,     UIA_NamePropertyId,         UIA_AutomationIdPropertyId,
        UIA_FullDescriptionPropertyId, UIA_IsOffscreenPropertyId, UIA_BoundingRectanglePropertyId,
        UIA_HasKeyboardFocusPropertyId,
    };
    size_t i;
    HUIANODE child;
    printf("%d", depth);
    for (i = 0; i < sizeof shown / sizeof shown[0]; ++i)
        putProperty(node, shown[i]);
    fputc('\n', stdout);
    child = navigate(node, NavigateDirection_FirstChild);
    while (child) {
        HUIANODE next;
        walk(child, depth + 1);
        /* The sibling is looked up from child, so this has to come before child is released. */
        next = navigate(child, NavigateDirection_NextSibling);
        uiaNodeRelease(child);
        child = next;
    }
}

int main(int argc, char **argv)
{
    WCHAR title[256];
    HMODULE core;
    HWND window = NULL;
    HUIANODE root = NULL;
    ReservedNotSupported reservedNotSupported;
    /* The unsigned difference from this start stays right when the tick count wraps: from
       0xFFFFFFF0 to 0x10 is 32 ms. */
    DWORD start = GetTickCount();

    MultiByteToWideChar(CP_UTF8, 0, argc > 1 ? argv[1] : "Quelmira", -1, title, 256);
    /* The program may still be starting; a reader finds it once it is there. */
    while (!(window = FindWindowW(NULL, title)) && GetTickCount() - start < 60000)
        Sleep(50);
    if (!window) {
        fprintf(stderr, "uia-tree: no window titled %s\n", argc > 1 ? argv[1] : "Quelmira");
        return 2;
    }

    core = LoadLibraryW(L"uiautomationcore.dll");
    if (!core) {
        fprintf(stderr, "uia-tree: no uiautomationcore.dll\n");
        return 3;
    }
    /* The cast passes through a generic function type on its way to the real signature. The
       strings must match the DLL's export names exactly, and the one for uiaNodeFromVariant
       differs from the pointer's name. */
    uiaNodeFromHandle = (NodeFromHandle)(void (*)(void))GetProcAddress(core, "UiaNodeFromHandle");
    uiaNavigate = (Navigate)(void (*)(void))GetProcAddress(core, "UiaNavigate");
    uiaGetPropertyValue = (GetPropertyValue)(void (*)(void))GetProcAddress(core, "UiaGetPropertyValue");
    uiaNodeFromVariant = (NodeFromVariant)(void (*)(void))GetProcAddress(core, "UiaHUiaNodeFromVariant");
    uiaNodeRelease = (NodeRelease)(void (*)(void))GetProcAddress(core, "UiaNodeRelease");
    reservedNotSupported =
        (ReservedNotSupported)(void (*)(void))GetProcAddress(core, "UiaGetReservedNotSupportedValue");
    if (!uiaNodeFromHandle || !uiaNavigate || !uiaGetPropertyValue || !uiaNodeFromVariant
        || !uiaNodeRelease || !reservedNotSupported) {
        fprintf(stderr, "uia-tree: uiautomationcore.dll lacks the flat client functions\n");
        return 3;
    }

    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    /* Has to precede walk, as unsupported compares against this pointer. */
    reservedNotSupported(&notSupported);
    if (FAILED(uiaNodeFromHandle(window, &root)) || !root) {
        fprintf(stderr, "uia-tree: no UI Automation node for the window\n");
        return 3;
    }
    walk(root, 0);
    uiaNodeRelease(root);
    fflush(stdout);
    CoUninitialize();
    return 0;
}

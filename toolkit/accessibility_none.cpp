#include "accessibility_bridge.h"

// Windows' UI Automation and the page's mirror read visibility afresh.
void Accessibility::AnnounceVisible(QObject *, bool)
{
}

#pragma once
// What a platform's reader bridge needs told that Qt's bridge leaves out.
// One file a platform: accessibility_atspi.cpp on Linux desktops,
// accessibility_none.cpp elsewhere.

class QObject;

namespace Accessibility {

// A control was shown or hidden (with its panel, say). Qt's AT-SPI bridge
// tells readers it is "showing" but not that it became "visible", and a
// reader that cached it hidden keeps it out of its review.
void AnnounceVisible(QObject *object, bool visible);

} // namespace Accessibility

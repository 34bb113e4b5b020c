#pragma once
// What a screen reader finds of the program in a web page. The window is
// drawn on a canvas, which the browser shows to a reader as one empty
// element; Qt's own browser support is off until an English button is
// pressed, and then reads no estimate and a stale stature. The page layer
// therefore keeps elements of its own in the page, one for each control a
// reader should know, built from the program's accessibility interfaces
// and kept current by every accessibility event Qt raises.

class QApplication;

namespace Page {

// Readies the mirror of every window in the page's element "acesso"
// (nothing happens on a page without one). Call before the first window
// shows.
void MirrorAccessibility(QApplication *app);

// Turns accessibility on and builds the mirror: once the first window's
// first frame is on the page, not on its way, since the page's own tables
// give the first frame's lengths meanwhile and are taken over row by row.
void StartMirror();

} // namespace Page

#pragma once
// What a web page learns of the program running in it. Elsewhere nothing:
// the program is a window of its own and ends with it.

class QApplication;

namespace Page {

// In a page the program cannot end: its memory and the page stay. Closing
// the window instead tells the page, which shows that Quelmira was closed
// and how to open it again. A press in the window holds the pointer until
// its release, as a desktop window system does.
void Attach(QApplication *app);

} // namespace Page

#pragma once
// The program's start-up steps, shared by the program and its start-up
// benchmark so that both pay exactly the same.

#include <QLibraryInfo>
#include <QString>

#include <chrono>
#include <memory>

class TApplication;
class TQuelmiraBox;

// Starts the application object: titled, Qt's texts in Portuguese. Where the
// window system cannot be reached it prints the one-line message and returns
// null, or exits with status 1 itself when Qt finds out first; never Qt's
// abort. Qt is given the program's name only: the program takes no arguments,
// and Qt's own (-reverse, -style, -qwindowgeometry, ...) would change the
// window. Its environment variables keep working.
std::unique_ptr<TApplication> StartApplication(char *programName);

// Where Qt's own translations are: Qt's installed folder on Linux; on Windows
// and in the browser the program carries Qt's Portuguese one inside itself.
QString QtTranslationsDirectory();

// Qt's own texts (the inputs' context menu, standard buttons) in Brazilian
// Portuguese, whatever the user's locale. False, leaving Qt's English, when
// the translation is not installed there.
bool LoadQtTranslation(const QString &directory = QtTranslationsDirectory());

// Windows and the browser: where the system lacks "Arial" or "Arial Narrow"
// (Arial Narrow comes only with some office suites; Wine has neither, and a
// page has only Qt's own faces), the program's own metric-compatible faces
// stand in, so that every caption fits as designed. On Linux fontconfig's
// aliases already do this, and it does nothing.
void InstallStandInFonts();

// Builds the one main window (this runs the first refresh, for 140 cm); the
// window deletes itself when closed, which ends the program (in a web page,
// the page then says so).
TQuelmiraBox *CreateMainWindow();

// Once the event loop is over the program has nothing left to do but take Qt
// down, and that can hang: Qt 6.4's Wayland connection may deadlock there
// (its event thread waits for a read the main thread had prepared, while the
// main thread waits for it to end), long after the window has gone. Should
// the rest of the way out take longer than limit, the program ends then, with
// status.
void EndWithin(std::chrono::seconds limit, int status);

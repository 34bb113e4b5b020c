#pragma once
// The program's start-up steps, shared by the program and its start-up
// benchmark so that both pay exactly the same.

class TQuelmiraBox;

// The application title (taskbar button, error boxes) and the desktop entry
// the window belongs to, so the desktop can match it with its icon.
void SetApplicationIdentity();

// Builds the one main window (this runs the first refresh, for 140 cm); the
// window deletes itself when closed, which ends the program.
TQuelmiraBox *CreateMainWindow();

/*
 * Attaches nothing, so StartApplication can call Page::Attach without a platform check.
 */
#include "page.h"

void Page::Attach(QApplication *) {}

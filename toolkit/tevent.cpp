/*
 * Calls the handler directly, so when Run returns it has finished or its exception has been
 * reported.
 */
#include "tevent.h"

#include "tapplication.h"

#include <exception>

void TEvent::Run(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        TApplication::ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        TApplication::ShowException(QStringLiteral("Unknown error"));
    }
}

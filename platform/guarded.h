// Runs a command handler or one step of a window's creation sequence. An error that escapes
// it is shown in the default error box and the program goes on in the state reached; no
// exception ever crosses Qt's event loop. Returns false when an error was shown.
#pragma once
#include "error.h"
#include "messages.h"

#include <exception>

template<class F>
bool guarded(F &&step) noexcept
{
    try {
        step();
        return true;
    } catch (const Exception &e) {
        messages().applicationError(e.message());
    } catch (const std::exception &e) {
        messages().applicationError(QString::fromUtf8(e.what()));
    } catch (...) {
        messages().applicationError(QStringLiteral("An unexpected error occurred"));
    }
    return false;
}

// The main window's one busy state.
#include "busystate.h"

bool BusyState::start(Command command)
{
    // A second start while one runs fails, as does None, so finish() follows only a real start.
    if (m_running != Command::None || command == Command::None)
        return false;
    m_running = command;
    emit changed(m_running);
    return true;
}

void BusyState::finish()
{
    m_running = Command::None;
    emit changed(m_running);
}

// Which long command the main window runs: none or one at a time.
#pragma once
#include <QObject>

// A command asks start() before it begins and is done when its BusyScope ends. Every command that
// would start another one, or change what the running one reads, asks idle() first; the window's
// controls follow changed() in one place.
class BusyState : public QObject
{
    Q_OBJECT
public:
    enum class Command { None, PageCommand, Submission, EngineUpdate };

    Command running() const { return m_running; }
    bool idle() const { return m_running == Command::None; }
    bool isRunning(Command command) const { return m_running == command; }

signals:
    void changed(BusyState::Command running);

private:
    friend class BusyScope;
    bool start(Command command);
    void finish();

    Command m_running = Command::None;
};

// Holds the busy state for one command from its construction to its end; started() is false when
// another command was already running, and then the scope holds nothing.
class BusyScope
{
public:
    BusyScope(BusyState &state, BusyState::Command command) : m_state(state), m_started(state.start(command)) {}
    ~BusyScope()
    {
        if (m_started)
            m_state.finish();
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    bool started() const { return m_started; }

private:
    BusyState &m_state;
    bool m_started;
};

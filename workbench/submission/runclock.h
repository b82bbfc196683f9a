// The clock and the waits of a submission run, so that a test can run one in milliseconds.
#pragma once
#include <QDateTime>

class QEventLoop;

class RunClock
{
public:
    virtual ~RunClock() = default;
    virtual QDateTime now() = 0;
    // Waits ms milliseconds; window messages keep flowing meanwhile, so Cancel can be clicked.
    virtual void pause(int ms) = 0;
    // Ends a pause in progress at once (Cancel, closing the window); nothing when none runs.
    virtual void interrupt() {}
};

// The local clock and real waits run in a local event loop.
class SystemRunClock : public RunClock
{
public:
    QDateTime now() override;
    void pause(int ms) override;
    void interrupt() override;

private:
    QEventLoop *m_loop = nullptr;
};

// The clock every run uses.
RunClock &runClock();
// Replaces it (tests); nullptr restores the system clock. Not owned.
void setRunClock(RunClock *clock);

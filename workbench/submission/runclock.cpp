// The real clock and waits of a submission run.
#include "runclock.h"

#include <QEventLoop>
#include <QTimer>

QDateTime SystemRunClock::now()
{
    return QDateTime::currentDateTime();
}

void SystemRunClock::pause(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A handler run during this pause may pause in its turn; the outer pause is restored after.
    QEventLoop *outer = m_loop;
    m_loop = &loop;
    timer.start(ms);
    loop.exec();
    m_loop = outer;
}

void SystemRunClock::interrupt()
{
    if (m_loop)
        m_loop->quit();
}

namespace {
RunClock *g_clock = nullptr;
}

RunClock &runClock()
{
    static SystemRunClock system;
    return g_clock ? *g_clock : system;
}

void setRunClock(RunClock *clock)
{
    g_clock = clock;
}

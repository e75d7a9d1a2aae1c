#ifndef KEPTHOST_H
#define KEPTHOST_H

#include "panelhost.h"
#include "wallclockoffset.h"

#include <QString>
#include <QTextStream>

// The panel clock of a host in this process: as a new host process starts
// it (the machine's time, moved by the offset it is given), and as it was
// again once the host is gone, so that the time one test's host was set
// to is not the next one's.
class HostPanelClock
{
public:
    explicit HostPanelClock(qint64 offsetMs)
        : m_before(WallClockOffset::offsetMs())
    {
        WallClockOffset::setOffsetMs(offsetMs);
    }
    ~HostPanelClock() { WallClockOffset::setOffsetMs(m_before); }
    HostPanelClock(const HostPanelClock &) = delete;
    HostPanelClock &operator=(const HostPanelClock &) = delete;

private:
    const qint64 m_before;
};

// The host in this process, what it prints to stdout and stderr kept as text.
class KeptHost
{
public:
    explicit KeptHost(const HostOptions &options)
        : m_clock(options.wallClockOffsetMs)
        , m_host(options, m_out, m_err)
    {
    }

    PanelHost &host() { return m_host; }
    const PanelHost &host() const { return m_host; }

    // What the host printed so far.
    QString out()
    {
        m_out.flush();
        return m_outText;
    }
    QString err()
    {
        m_err.flush();
        return m_errText;
    }

private:
    QString m_outText;
    QString m_errText;
    QTextStream m_out{&m_outText};
    QTextStream m_err{&m_errText};
    HostPanelClock m_clock;
    PanelHost m_host;
};

#endif // KEPTHOST_H

#ifndef REFUSEDATTEMPTS_H
#define REFUSEDATTEMPTS_H

#include <QList>
#include <QtGlobal>

// The reference of a link whose device refuses: one plain thread per port
// making the attempt a TCP link makes (connect its non-blocking socket, wait
// for the outcome unless it is known already, dissolve the association and
// keep the socket), then sleeping as long as a link waits between attempts
// once its device has stayed away.
// What that costs is the kernel's share of a dead link, with no driver,
// cache or status around it.
class RefusedAttempts
{
public:
    struct Figures
    {
        int attempts = 0;
        double coreShare = 0;            // of one core, over the window
        double cpuSecondsPerAttempt = 0;
    };

    RefusedAttempts(const QList<quint16> &ports, int pauseMs);

    // Attempts for `milliseconds` after one pause of warming up; this
    // process's CPU time, all threads.
    Figures run(int milliseconds) const;

private:
    QList<quint16> m_ports;
    int m_pauseMs;
};

#endif // REFUSEDATTEMPTS_H

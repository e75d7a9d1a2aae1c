#ifndef PTYPAIR_H
#define PTYPAIR_H

#include <QByteArray>
#include <QString>

#include <termios.h>

// A pseudo-terminal standing in for a serial line: the channel opens the
// slave side, the test plays the device on the master side.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();

    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // The line settings the slave side has now.
    termios lineSettings() const;
    speed_t outputSpeed() const;
    void send(const QByteArray &bytes) const;
    // Reads from the master until `count` bytes arrived or the time is up.
    QByteArray receive(int count, int timeoutMs = 2000) const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

#endif // PTYPAIR_H

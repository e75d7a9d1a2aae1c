#ifndef RAWTTY_H
#define RAWTTY_H

#include <QByteArray>
#include <QString>

// One end of a serial line (a pty) opened raw by a test, which sends and
// receives its bytes itself. Closed with the object.
class RawTty
{
public:
    RawTty() = default;
    ~RawTty();

    RawTty(const RawTty &) = delete;
    RawTty &operator=(const RawTty &) = delete;

    bool open(const QString &path);
    bool isOpen() const { return m_fd >= 0; }
    void close();

    bool send(const QByteArray &bytes);
    // Reads until `count` bytes came or no byte came for `quietMs` (long by
    // default: an awaited reply ends the wait, and a loaded machine is slow).
    QByteArray receive(int count, int quietMs = 5000);
    // Everything that arrives until the line has been quiet for `quietMs`.
    QByteArray drain(int quietMs = 150);

private:
    int m_fd = -1;
};

#endif // RAWTTY_H

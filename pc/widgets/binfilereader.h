#ifndef BINFILEREADER_H
#define BINFILEREADER_H

#include <QByteArray>
#include <QFile>
#include <QString>

// A file read through one window of its bytes, at most 64 KiB: the hex
// viewer asks for the bytes of the lines it shows, and the window moves
// only when they lie outside it, keeping three quarters of it behind the
// asked offset when moving back and one quarter when moving forward.
class BinFileReader
{
public:
    BinFileReader() = default;
    ~BinFileReader();

    BinFileReader(const BinFileReader &) = delete;
    BinFileReader &operator=(const BinFileReader &) = delete;

    bool open(const QString &path);
    void close();
    // -1 while closed.
    qint64 size() const { return m_size; }
    QString errorString() const { return m_error; }
    // Up to `count` bytes from `offset`; fewer at the end of the file.
    QByteArray bytesAt(qint64 offset, int count);

    // Where the window lies now (its last offset inclusive), for tests.
    qint64 windowStart() const { return m_windowStart; }
    qint64 windowEnd() const { return m_windowEnd; }

private:
    void fillWindowAt(qint64 offset);

    QFile m_file;
    qint64 m_size = -1;
    QByteArray m_window;
    qint64 m_windowStart = 0;
    qint64 m_windowEnd = -1;
    qint64 m_windowSize = 0;
    QString m_error;
};

#endif // BINFILEREADER_H

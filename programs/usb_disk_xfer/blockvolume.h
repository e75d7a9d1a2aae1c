#ifndef BLOCKVOLUME_H
#define BLOCKVOLUME_H

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <functional>

// Sector reads and writes on the panel's volume. The panel writes its
// replies behind the kernel's back, so nothing may come from or stay in
// the page cache: the volume is opened with O_DIRECT where the file system
// takes it, else each write is followed by fdatasync and each read preceded
// by dropping the cached pages. Each call opens the volume anew.
class BlockVolume
{
public:
    // open(2) as the volume calls it; a test puts its own in to refuse
    // O_DIRECT as some file systems do.
    using OpenFunction = std::function<int(const QByteArray &path, int flags)>;

    BlockVolume(const QString &devicePath, QTextStream &out);

    void setOpenFunction(OpenFunction open) { m_open = std::move(open); }
    QString path() const { return m_path; }

    // Writes `bytes` (whole sectors) at `offset`, through to the device.
    bool write(const QByteArray &bytes, qint64 offset);
    // Reads `count` bytes from `offset` into `bytes`, rounded up to whole
    // sectors on the device. Fails unless every byte was read.
    bool read(QByteArray &bytes, int count, qint64 offset);

private:
    class Descriptor;
    enum Direction { Reading, Writing };
    enum Outcome { Done, OpenFailed, EndOfVolume, Failed };
    bool open(Descriptor &descriptor, Direction direction, bool direct);
    // Whole sectors in one direction, with O_DIRECT while the file system
    // takes it; Failed leaves errno set.
    Outcome transfer(Direction direction, char *buffer, int count, qint64 offset);

    QString m_path;
    QTextStream &m_out;
    OpenFunction m_open;
};

#endif // BLOCKVOLUME_H

#ifndef WORDFILEBLOCK_H
#define WORDFILEBLOCK_H

#include <QByteArray>
#include <QString>

// Block access to a file of 16-bit words (word n at byte 2n), opened and
// closed per access. Neither grows the file: a block that does not lie
// wholly inside it fails.
namespace WordFileBlock {

bool readFileBlock(const QString &path, int word, int size, QByteArray &out);
bool writeFileBlock(const QString &path, int word, const QByteArray &data);

// An advisory lock on the whole file (flock), held while the object lives:
// shared for reading, exclusive for changing. The lock belongs to the file,
// not to this code, so it orders every user of the file alike: threads,
// driver plug-ins that carry their own copy of this code, other processes.
// Not re-entrant: the holder must not take a second one on the same file.
class Lock
{
public:
    enum Mode { Shared, Exclusive };

    Lock(const QString &path, Mode mode);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    // False when the file could not be opened or locked.
    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace WordFileBlock

#endif // WORDFILEBLOCK_H

#ifndef GUARDEDFOLDERS_H
#define GUARDEDFOLDERS_H

#include <QString>

// Folders on storage an operator brings (a USB stick, an SD card) may be
// swapped for links at any moment. Such a folder is entered component by
// component from the base it was first entered from, never through a link
// and never onto another device, and a writer holds the descriptor of that
// walk until its write is done: no path is resolved again after the check.
namespace GuardedFolders {

// A descriptor that closes itself.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : m_fd(other.release()) {}
    Descriptor &operator=(Descriptor &&other) noexcept;
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd;
};

// The folder a walk reached, or why it stopped.
struct Entered
{
    Descriptor folder;
    QString path;
    QString refusal;
    // The errno value of the failure; EEXIST when the storage was in the way.
    int error = 0;
    // Whether the storage itself was in the way (a link, no folder, another
    // device, a climbing name) rather than a plain failure.
    bool laidThere = false;

    bool ok() const { return folder.valid(); }
};

// Enters `relative` below `base`, each folder made when missing if
// `make`, and remembers the first folder below `base` as guarded: open()
// of any folder within it walks from `base` again.
Entered enter(const QString &base, const QString &relative, bool make);

// Opens the folder `path`: by a walk from its base when it lies within a
// folder enter() guarded, else as any folder is opened.
Entered open(const QString &path);

// Called by open() once it holds the folder's descriptor, before anything
// is written through it; for tests that change the storage in between.
void setAfterOpenHook(void (*hook)(const QString &path));

} // namespace GuardedFolders

#endif // GUARDEDFOLDERS_H

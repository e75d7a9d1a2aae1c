#ifndef PTYLINKS_H
#define PTYLINKS_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Names for ptys that end with the test. The system gives a freed pty's
// name (/dev/pts/N) to the next pty made, maybe another test's; a runtime
// that opens a line again after it was lost would then read that test's
// bytes. A runtime is handed a link in a private folder instead, removed
// before the pty goes, so opening it again finds nothing.
class PtyLinks
{
public:
    PtyLinks() = default;
    ~PtyLinks() { removeAll(); }
    PtyLinks(const PtyLinks &) = delete;
    PtyLinks &operator=(const PtyLinks &) = delete;

    // A new link named `name` to `pty`; empty when it cannot be made.
    QString link(const QString &pty, const QString &name);
    QStringList links(const QStringList &ptys, const QString &prefix);
    void removeAll();

private:
    QTemporaryDir m_folder;
    QStringList m_links;
};

#endif // PTYLINKS_H

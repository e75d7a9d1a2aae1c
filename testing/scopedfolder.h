#ifndef SCOPEDFOLDER_H
#define SCOPEDFOLDER_H

#include <QString>

// A process-wide folder (the one `current` gives and `set` changes) at
// `dir` for the life of the object; the one before comes back after it.
template<QString (*current)(), void (*set)(const QString &)>
class ScopedFolder
{
public:
    explicit ScopedFolder(const QString &dir)
        : m_before(current())
    {
        set(dir);
    }
    ~ScopedFolder() { set(m_before); }
    ScopedFolder(const ScopedFolder &) = delete;
    ScopedFolder &operator=(const ScopedFolder &) = delete;

private:
    QString m_before;
};

#endif // SCOPEDFOLDER_H

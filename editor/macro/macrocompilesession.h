#ifndef MACROCOMPILESESSION_H
#define MACROCOMPILESESSION_H

#include <QMap>
#include <QMutexLocker>
#include <QString>

class MacroTagDirectory;

namespace kmacro {
class FunctionPool;
}

// One compile operation (a compile or a tag listing) over the class-wide
// state of MacroCompileTools. While a session lives no other starts: a
// second caller waits. It hands the compiler a copy of the custom macros,
// so that edits made meanwhile in the editor do not reach a compile that
// is running, and the project's tags it looks names up in (by default the
// current project's tag database).
class MacroCompileSession
{
public:
    // Custom macros by name: name -> macro text.
    using CustomMacros = QMap<QString, QString>;

    // `tags` outlives the session; null for the current project's tags.
    explicit MacroCompileSession(const CustomMacros &customMacros, const MacroTagDirectory *tags = nullptr);
    // Takes the copy from `pool` once the session holds the state: the
    // caller must be the thread that edits the pool.
    explicit MacroCompileSession(const kmacro::FunctionPool &pool, const MacroTagDirectory *tags = nullptr);
    ~MacroCompileSession();

    MacroCompileSession(const MacroCompileSession &) = delete;
    MacroCompileSession &operator=(const MacroCompileSession &) = delete;

    static CustomMacros customMacrosOf(const kmacro::FunctionPool &pool);

private:
    QMutexLocker m_lock;
};

#endif // MACROCOMPILESESSION_H

#ifndef MACROEXECUTOR_H
#define MACROEXECUTOR_H

#include <QList>
#include <QMap>

#include <memory>

class CommunicatorInterface;
struct RuntimeMacro;

// What the PC's screen and project macro services ask of the executor that
// loads and runs their macros: the macro table of each screen, the macros
// themselves, a run, the read-cache switches, the pause mark and the
// forced exit. LuaMacroExecutor is the real one; tests give a scripted one.
//
// Everything belongs to the service's thread except forceExit, which any
// thread may call, and what the service calls before its thread starts.
class MacroExecutor
{
public:
    // The kinds of a screen's macros in the macro table.
    enum Kind { Open = 0, Looping = 1, Close = 2 };
    // The screen id of the project's own macros.
    static constexpr int ProjectScreen = -1;

    virtual ~MacroExecutor();

    // The time-out of the macros' tag reads and writes.
    virtual void setTimeout(int milliseconds) = 0;
    virtual int timeout() const = 0;
    virtual void setComs(const QMap<int, CommunicatorInterface *> &coms) = 0;

    // The screen's entry of that kind: the macro id first and, for the
    // looping kind, the interval in milliseconds second. False, `entry`
    // untouched, when the screen has none.
    virtual bool getMacroIdInterval(QList<int> &entry, int screenId, int kind) const = 0;
    // Null when the macro cannot be loaded.
    virtual std::unique_ptr<RuntimeMacro> getMacroById(int id) const = 0;

    // Runs the macro to its end or until a forced exit cuts it short.
    virtual void processMacro(const RuntimeMacro *macro) = 0;
    // For every link at once.
    virtual void setReadCacheEnabled(bool on) = 0;
    // True unless the macro that ran last paused by itself.
    virtual bool needSleep() const = 0;
    virtual void resetSlept() = 0;

    virtual void forceExit() = 0;
    virtual void clearExit() = 0;
    virtual bool exitFlag() = 0;
};

#endif // MACROEXECUTOR_H

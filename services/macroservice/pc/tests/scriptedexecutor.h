#ifndef SCRIPTEDEXECUTOR_H
#define SCRIPTEDEXECUTOR_H

#include "compiledmacrofiles.h"
#include "macroexecutor.h"

#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

#include <functional>

// An executor whose macros say what their run does, in their code:
//   ""            ends at once;
//   "take N"      takes N ms of the installed clock (a stepped clock moves on);
//   "untilExit"   runs until it is forced to exit;
//   "ignoreExit"  runs, deaf to forced exits, until release().
// The macro table is the test's; macro id N is called "mN". Every run is
// logged with the read-cache switch it ran under and how it ended. No run
// lasts longer than MaxRunMs of real time.
class ScriptedExecutor : public MacroExecutor
{
public:
    static constexpr int MaxRunMs = 20000;

    struct Run
    {
        QString name;
        bool readCache = false;
        bool exited = false;  // cut short by a forced exit
        bool ended = false;
    };

    ~ScriptedExecutor() override;

    // A screen's entry: the macro id and, for the looping kind, the interval.
    void setEntry(int screenId, int kind, const QList<int> &entry);
    void setCode(int macroId, const QByteArray &code);
    void release();
    // Called with the runs when the executor goes (with its service).
    void whenDestroyed(std::function<void(const QList<Run> &)> lastWords);

    QList<Run> runs() const;
    QStringList runNames() const;
    int runCount(const QString &name) const;
    // The name of the macro running now, empty between runs.
    QString running() const;
    int loads() const;
    // Passes of the service: each clears the pause mark once.
    int passes() const;

    void setTimeout(int milliseconds) override;
    int timeout() const override;
    void setComs(const QMap<int, CommunicatorInterface *> &) override {}
    bool getMacroIdInterval(QList<int> &entry, int screenId, int kind) const override;
    std::unique_ptr<RuntimeMacro> getMacroById(int id) const override;
    void processMacro(const RuntimeMacro *macro) override;
    void setReadCacheEnabled(bool on) override;
    bool needSleep() const override { return true; }
    void resetSlept() override;
    void forceExit() override;
    void clearExit() override;
    bool exitFlag() override;

private:
    // Waits for the exit flag (or, deaf, for the release); whether it came.
    bool waitFor(bool deaf);

    std::function<void(const QList<Run> &)> m_lastWords;
    mutable QMutex m_lock;
    QWaitCondition m_changed;
    QMap<int, QMap<int, QList<int>>> m_table;
    QMap<int, QByteArray> m_codes;
    QList<Run> m_runs;
    QString m_running;
    mutable int m_loads = 0;
    int m_passes = 0;
    int m_timeout = 0;
    bool m_readCache = true;
    bool m_exit = false;
    bool m_released = false;
};

#endif // SCRIPTEDEXECUTOR_H

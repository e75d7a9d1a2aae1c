/*
 * Puts a MacroExec behind the MacroExecutor interface, so that the macro services can run with it
 * or with another executor. Each override passes its arguments on and returns the result, adding
 * no lock, check or state, so whatever a call guarantees across threads comes from MacroExec.
 */
#ifndef LUAMACROEXECUTOR_H
#define LUAMACROEXECUTOR_H

#include "macroexec.h"
#include "macroexecutor.h"

// The macro executor of the runtime: the compiled project's macro files
// and a Lua state of its own, through MacroExec.
class LuaMacroExecutor : public MacroExecutor
{
public:
    void setTimeout(int milliseconds) override { m_exec.setTimeout(milliseconds); }
    int timeout() const override { return m_exec.timeout(); }
    void setComs(const QMap<int, CommunicatorInterface *> &coms) override { m_exec.setComs(coms); }
    bool getMacroIdInterval(QList<int> &entry, int screenId, int kind) const override
    {
        return m_exec.getMacroIdInterval(entry, screenId, kind);
    }
    std::unique_ptr<RuntimeMacro> getMacroById(int id) const override { return m_exec.getMacroById(id); }
    void processMacro(const RuntimeMacro *macro) override { m_exec.processMacro(macro); }
    void setReadCacheEnabled(bool on) override { m_exec.setReadCacheEnabled(on); }
    bool needSleep() const override { return m_exec.needSleep(); }
    void resetSlept() override { m_exec.resetSlept(); }
    void forceExit() override { m_exec.forceExit(); }
    void clearExit() override { m_exec.clearExit(); }
    bool exitFlag() override { return m_exec.exitFlag(); }

private:
    // Held by value: it lives as long as this executor, and services with separate executors have
    // separate ones.
    MacroExec m_exec;
};

#endif // LUAMACROEXECUTOR_H

#ifndef EXTERNSCRIPTPARSER_H
#define EXTERNSCRIPTPARSER_H

#include "communicatorcommand.h"

#include <QList>
#include <QScriptValue>
#include <QString>
#include <QStringList>

#include <memory>

class QScriptContext;
class QScriptEngine;

namespace label {

// The address script of an address type whose addresses the rule grammar
// cannot describe. The rule "F>name.js" names a QtScript file in the
// application's "scripts" folder; the script must define init() and may
// define getAddressRange, bitoffset, convertToRegisterAddress and
// makeBitContinueCommand, and set the variables bitBase, needOptimize,
// needAligment, aligmentSize, canConvertToRegister and addressStartPos.
// Without a script file the parser stays inactive.
//
// A script may run for at most RunTimeLimitMs per evaluation or hook call;
// one that overruns is stopped and the parser turns inactive for good.
class ExternScriptParser
{
public:
    static constexpr int RunTimeLimitMs = 1000;
    // How often a running script lets the thread's events through, so that
    // the limit's timer can fire; far above what a working script needs.
    static constexpr int ProcessEventsIntervalMs = 100;

    ExternScriptParser();
    explicit ExternScriptParser(const QString &ruleText);
    ExternScriptParser(const ExternScriptParser &other);
    ExternScriptParser &operator=(const ExternScriptParser &other);
    ~ExternScriptParser();

    // Loads and evaluates the script and runs its init(); true when the
    // script is ready to answer.
    bool init();
    QString loadScript() const;
    bool isScriptExist() const;
    // Whether the file existed when init() last looked; the type's rule
    // questions go to the script from then on, even if it failed to load.
    bool hasScriptFile() const { return m_scriptFound; }
    bool isActive() const { return m_scriptActive; }
    QString scriptPath() const { return m_scriptPath; }

    void initScriptGlobalMembers();
    void settingScriptGlobalVariable();
    void gettingScriptGlobalVariable();

    int getAddressRange(const QString &address) const;
    int bitOffset(const QString &address) const;
    QString convertToRegisterAddress(const CommunicatorCommand &command) const;
    QList<CommunicatorCommand> makeBitContinueCommand(const CommunicatorCommand &command, int count,
                                                      int step) const;
    bool validateMultiple(int n) const;

    int bitBase() const { return m_bitBase; }
    bool needOptimize() const { return m_needOptimize; }
    bool needAligment() const { return m_needAligment; }
    int aligmentSize() const { return m_aligmentSize; }
    bool canConvertToRegister() const { return m_canConvertToRegister; }
    int addressStartPos() const { return m_addressStartPos; }

private:
    struct Run
    {
        QScriptValue result;
        bool isOverrun = false;
    };

    void copy(const ExternScriptParser &other);
    // Evaluates `program` within the run-time limit; `what` names it in the
    // message of an overrun.
    Run evaluateLimited(const QString &program, const char *what) const;
    bool callInit();
    // `overran`, when given, tells whether the call was stopped at the limit.
    QScriptValue callScriptFunction(const char *name, const QScriptValueList &arguments,
                                    bool *overran = nullptr) const;
    int callGetAddressRange(const QString &address) const;
    int callBitoffset(const QString &address) const;
    QString callConvertToRegisterAddresss(const QString &address) const;
    QStringList callMakeBitContinueCommand(const CommunicatorCommand &command, int count,
                                           int step) const;

    // Also cleared by a hook call that overran its time.
    mutable bool m_scriptActive = false;
    bool m_scriptFound = false;
    QString m_scriptPath;
    int m_bitBase = 10;
    bool m_needOptimize = false;
    bool m_needAligment = false;
    int m_aligmentSize = 1;
    bool m_canConvertToRegister = false;
    int m_addressStartPos = 0;
    // Made when a script file is found: most address types have none.
    std::unique_ptr<QScriptEngine> m_engine;
};

// The script's print(): writes its arguments as one debug line.
QScriptValue reDefinePrint(QScriptContext *context, QScriptEngine *engine);

} // namespace label

#endif // EXTERNSCRIPTPARSER_H

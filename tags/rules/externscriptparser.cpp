/*
 * Runs an address type's QtScript file and answers address questions through the functions it
 * defines. The constructor turns the rule text into a path; init() then loads the file, publishes
 * the default settings as script globals, evaluates the text, calls the script's init() and reads
 * the settings back into members. Hook calls share one engine, so the script's own globals last
 * from one call to the next. Evaluations go through evaluateLimited(), which turns the parser
 * inactive on an overrun; the hooks then return their failure values. A copy shares no engine with
 * its source but loads the script again.
 */
#include "externscriptparser.h"

#include "apppaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScriptContext>
#include <QScriptEngine>
#include <QTextStream>
#include <QTimer>

namespace label {

namespace {

// A relative name, so the absolute-path test in isScriptExist() rejects it even if the working
// directory holds a file called that.
const char notExistPath[] = "not exist";
// Hook arguments reach the script through this global.
const char hookArgumentsName[] = "__hookArguments";
const char scriptsFolderName[] = "scripts";

// The scripts folder, created on first use.
QDir scriptsFolder()
{
    QDir dir(AppPaths::applicationDir());
    // A failed cd() leaves dir unchanged, so the folder has to be entered again after mkdir().
    if (!dir.cd(QLatin1String(scriptsFolderName))) {
        dir.mkdir(QLatin1String(scriptsFolderName));
        dir.cd(QLatin1String(scriptsFolderName));
    }
    return dir;
}

// Script names come from dictionary data, which users may edit: a name
// must not lead out of the scripts folder.
bool staysInScriptsFolder(const QString &name)
{
    // Both separators are refused on every platform, and ".." anywhere in the name, so "plc..js"
    // is turned down as well as "../plc.js".
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String(".."));
}

// "F>plc.js" gives the absolute path of plc.js in the scripts folder. A text of two characters or
// fewer leaves no name; like a refused name it gets the placeholder path, and init() later returns
// false.
QString scriptPathForRule(const QString &ruleText)
{
    const QDir folder = scriptsFolder();
    // A script rule reads "F>" followed by the file name.
    const QString name = ruleText.mid(2);
    if (name.isEmpty())
        return QLatin1String(notExistPath);
    if (!staysInScriptsFolder(name)) {
        qDebug().noquote() << "address script name refused, it leaves the scripts folder:" << name;
        return QLatin1String(notExistPath);
    }
    return folder.absoluteFilePath(name);
}

// Stops a script that runs longer than the limit. The engine processes the
// thread's events while a script runs (every processEventsIntervalMs), which
// lets this timer fire and abort the evaluation.
class RunTimeLimit
{
public:
    // The lambda keeps references to this object and to the engine, so the engine must outlive the
    // limit. Destroying the object destroys the timer and with it any pending timeout.
    explicit RunTimeLimit(QScriptEngine &engine)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &engine] {
            m_expired = true;
            engine.abortEvaluation();
        });
        m_timer.start(ExternScriptParser::RunTimeLimitMs);
    }

    bool expired() const { return m_expired; }

private:
    QTimer m_timer;
    bool m_expired = false;
};

} // namespace

ExternScriptParser::ExternScriptParser() = default;

ExternScriptParser::ExternScriptParser(const QString &ruleText)
    : m_scriptPath(scriptPathForRule(ruleText))
{
}

ExternScriptParser::ExternScriptParser(const ExternScriptParser &other)
{
    copy(other);
}

ExternScriptParser &ExternScriptParser::operator=(const ExternScriptParser &other)
{
    // Without this test, self-assignment would drop the engine with the script's state and run the
    // script again.
    if (this != &other)
        copy(other);
    return *this;
}

// Defined here because the header only forward-declares QScriptEngine, and unique_ptr needs the
// complete type to delete it.
ExternScriptParser::~ExternScriptParser() = default;

void ExternScriptParser::copy(const ExternScriptParser &other)
{
    // Script state lives in an engine, which cannot be copied: the copy
    // evaluates the script afresh in an engine of its own.
    m_scriptActive = other.m_scriptActive;
    m_scriptFound = other.m_scriptFound;
    m_scriptPath = other.m_scriptPath;
    m_engine.reset();
    // An assigned-to parser may still hold the settings of its earlier script; without the reset,
    // init() would publish those as the new script's defaults.
    initScriptGlobalMembers();
    // An inactive source is not retried: the copy keeps the found flag and the default settings
    // and has no engine. A script stopped for overrunning thus gets no second run through a copy.
    if (other.m_scriptActive)
        init();
}

void ExternScriptParser::initScriptGlobalMembers()
{
    m_bitBase = 10;
    m_needOptimize = false;
    m_needAligment = false;
    m_aligmentSize = 1;
    m_canConvertToRegister = false;
    m_addressStartPos = 0;
}

bool ExternScriptParser::isScriptExist() const
{
    const QFileInfo info(m_scriptPath);
    return info.isAbsolute() && info.isFile();
}

// An unreadable file and an empty one both give an empty text, which init() treats alike.
QString ExternScriptParser::loadScript() const
{
    QFile file(m_scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    return stream.readAll();
}

bool ExternScriptParser::init()
{
    m_scriptActive = false;
    m_scriptFound = isScriptExist();
    if (!m_scriptFound)
        return false;

    const QString program = loadScript();
    // Provisional, since settingScriptGlobalVariable() publishes nothing while the flag is false.
    // With an empty program it stays false, and callInit() then fails because no init function
    // exists.
    m_scriptActive = !program.isEmpty();
    m_engine = std::make_unique<QScriptEngine>();
    // Without an interval the engine would not process events during a run, and the limit's timer
    // could not fire. A timeout due at 1000 ms is noticed at the next 100 ms pass, so a looping
    // script ends at roughly 1100 ms.
    m_engine->setProcessEventsInterval(ProcessEventsIntervalMs);
    settingScriptGlobalVariable();
    if (evaluateLimited(program, "the script").isOverrun) {
        m_scriptActive = false;
        return false;
    }
    if (m_engine->hasUncaughtException()) {
        qDebug().noquote() << "uncaught exception at line"
                           << m_engine->uncaughtExceptionLineNumber() << ":"
                           << m_engine->uncaughtException().toString();
        m_engine->clearExceptions();
        m_scriptActive = false;
        return false;
    }
    m_scriptActive = callInit();
    return m_scriptActive;
}

void ExternScriptParser::settingScriptGlobalVariable()
{
    if (!m_scriptActive || !m_engine)
        return;
    QScriptValue global = m_engine->globalObject();
    global.setProperty(QStringLiteral("print"), m_engine->newFunction(reDefinePrint));
    global.setProperty(QStringLiteral("bitBase"), m_bitBase);
    global.setProperty(QStringLiteral("needOptimize"), m_needOptimize);
    global.setProperty(QStringLiteral("needAligment"), m_needAligment);
    global.setProperty(QStringLiteral("aligmentSize"), m_aligmentSize);
    global.setProperty(QStringLiteral("canConvertToRegister"), m_canConvertToRegister);
    global.setProperty(QStringLiteral("addressStartPos"), m_addressStartPos);
}

// Called after the script's init(), which may still change the settings. A setting the script
// leaves alone comes back as the default published earlier. Hook calls do not refresh the members.
void ExternScriptParser::gettingScriptGlobalVariable()
{
    if (!m_engine)
        return;
    const QScriptValue global = m_engine->globalObject();
    m_bitBase = global.property(QStringLiteral("bitBase")).toInt32();
    m_needOptimize = global.property(QStringLiteral("needOptimize")).toBool();
    m_needAligment = global.property(QStringLiteral("needAligment")).toBool();
    m_aligmentSize = global.property(QStringLiteral("aligmentSize")).toInt32();
    m_canConvertToRegister = global.property(QStringLiteral("canConvertToRegister")).toBool();
    m_addressStartPos = global.property(QStringLiteral("addressStartPos")).toInt32();
}

ExternScriptParser::Run ExternScriptParser::evaluateLimited(const QString &program, const char *what) const
{
    Run run;
    {
        // The inner block ends the timer before the overrun is handled; expired() has to be read
        // while the limit still exists.
        const RunTimeLimit limit(*m_engine);
        // Counting from 1 makes the line number in init()'s exception message match the script
        // file.
        run.result = m_engine->evaluate(program, QString(), 1);
        run.isOverrun = limit.expired();
    }
    if (run.isOverrun) {
        // It would hang every later call the same way.
        m_scriptActive = false;
        qWarning().noquote() << "address script" << m_scriptPath << "stopped:" << what << "ran longer than"
                             << RunTimeLimitMs << "ms; the script is refused";
    }
    return run;
}

// Needs an engine: the hooks check m_scriptActive first, and init() creates the engine before
// callInit().
QScriptValue ExternScriptParser::callScriptFunction(const char *name, const QScriptValueList &arguments,
                                                    bool *overran) const
{
    // Calling a global that is not a function gives an invalid value; a
    // function that throws gives the thrown value. The call is evaluated
    // rather than made directly, since only an evaluation can be aborted.
    QScriptValue global = m_engine->globalObject();
    if (!global.property(QLatin1String(name)).isFunction())
        return QScriptValue();
    QScriptValue argumentArray = m_engine->newArray(uint(arguments.size()));
    for (int i = 0; i < arguments.size(); ++i)
        argumentArray.setProperty(quint32(i), arguments.at(i));
    // Going through a global passes the arguments as values, with no quoting into program text.
    // The program for an address range reads "getAddressRange.apply(null, __hookArguments)".
    global.setProperty(QLatin1String(hookArgumentsName), argumentArray);
    const Run run = evaluateLimited(QStringLiteral("%1.apply(null, %2)").arg(QLatin1String(name),
                                                                             QLatin1String(hookArgumentsName)),
                                    name);
    // Setting an invalid value removes the property.
    global.setProperty(QLatin1String(hookArgumentsName), QScriptValue());
    m_engine->clearExceptions();
    if (overran)
        *overran = run.isOverrun;
    return run.isOverrun ? QScriptValue() : run.result;
}

bool ExternScriptParser::callInit()
{
    bool overran = false;
    const QScriptValue result = callScriptFunction("init", {}, &overran);
    // evaluateLimited() has already reported the overrun; returning here avoids a second message.
    if (overran)
        return false;
    // An init() that returns nothing gives undefined, which is still a valid QScriptValue and
    // counts as success.
    if (!result.isValid()) {
        qDebug().noquote() << "script init function call fail" << m_scriptPath;
        return false;
    }
    gettingScriptGlobalVariable();
    return true;
}

int ExternScriptParser::getAddressRange(const QString &address) const
{
    return callGetAddressRange(address);
}

// Returns -1 when the parser is inactive, the hook is missing or the call was stopped. Other
// results follow script number conversion: 12.7 becomes 12 and undefined becomes 0.
int ExternScriptParser::callGetAddressRange(const QString &address) const
{
    if (!m_scriptActive)
        return -1;
    const QScriptValue result = callScriptFunction("getAddressRange", {QScriptValue(address)});
    if (!result.isValid()) {
        qDebug().noquote() << "script getAddressRange function call fail" << address;
        return -1;
    }
    return result.toInt32();
}

int ExternScriptParser::bitOffset(const QString &address) const
{
    return callBitoffset(address);
}

int ExternScriptParser::callBitoffset(const QString &address) const
{
    if (!m_scriptActive)
        return -1;
    const QScriptValue result = callScriptFunction("bitoffset", {QScriptValue(address)});
    if (!result.isValid()) {
        qDebug().noquote() << "script bitoffset function call fail" << address;
        return -1;
    }
    return result.toInt32();
}

QString ExternScriptParser::convertToRegisterAddress(const CommunicatorCommand &command) const
{
    // Only the address text reaches the script, not the command's other fields.
    return callConvertToRegisterAddresss(command.address);
}

QString ExternScriptParser::callConvertToRegisterAddresss(const QString &address) const
{
    if (!m_scriptActive)
        return QString();
    const QScriptValue result =
        callScriptFunction("convertToRegisterAddress", {QScriptValue(address)});
    if (!result.isValid()) {
        qDebug().noquote() << "script convertToRegisterAddress function call fail" << address;
        return QString();
    }
    return result.toString();
}

QList<CommunicatorCommand> ExternScriptParser::makeBitContinueCommand(
    const CommunicatorCommand &command, int count, int step) const
{
    QList<CommunicatorCommand> commands;
    for (const QString &address : callMakeBitContinueCommand(command, count, step)) {
        CommunicatorCommand next = command;
        next.address = address;
        commands.append(next);
    }
    return commands;
}

QStringList ExternScriptParser::callMakeBitContinueCommand(const CommunicatorCommand &command,
                                                           int count, int step) const
{
    if (!m_scriptActive)
        return QStringList();
    const QScriptValue result = callScriptFunction(
        "makeBitContinueCommand", {QScriptValue(command.address), QScriptValue(count), QScriptValue(step)});
    if (!result.isValid()) {
        qDebug().noquote() << "script makeBitContinueCommand function call fail"
                           << command.stringKey() << count << step;
        return QStringList();
    }
    QStringList addresses;
    // Elements are read up to the result's "length", in order; a result without one, such as a
    // number, gives an empty list.
    qScriptValueToSequence(result, addresses);
    return addresses;
}

bool ExternScriptParser::validateMultiple(int n) const
{
    if (!m_needAligment)
        return true;
    // A unit below 1 cannot divide anything: it means no alignment.
    const qint64 unit = m_aligmentSize < 1 ? 1 : m_aligmentSize;
    // With a unit of 16 and a start of 1, 17 passes (16 % 16 is 0) and 16 fails (15 is left). The
    // 64-bit subtraction cannot overflow for any int values.
    return (qint64(n) - m_addressStartPos) % unit == 0;
}

QScriptValue reDefinePrint(QScriptContext *context, QScriptEngine *engine)
{
    QStringList parts;
    for (int i = 0; i < context->argumentCount(); ++i)
        parts.append(context->argument(i).toString());
    qDebug().noquote() << "Script debug:" << parts.join(QLatin1Char(' '));
    return engine->undefinedValue();
}

} // namespace label

#include "functionpool.h"
#include "custommacrofunction.h"
#include "mflua.h"

namespace kmacro {

FunctionPool *FunctionPool::getInstance()
{
    // Lives until the process ends.
    static FunctionPool *const pool = [] {
        auto *made = new FunctionPool;
        made->init();
        return made;
    }();
    return pool;
}

FunctionPool::~FunctionPool()
{
    qDeleteAll(m_functions);
    deleteAllCustomFunction();
}

void FunctionPool::init()
{
    MFLua::initFuncList();
    for (int position = 0; position < MFLua::luaFuncCount(); ++position) {
        if (MFLua::functionType(position) != LuaFuncItem::Internal)
            appendFunction(MFLua::getLuaFunc(position));
    }
}

void FunctionPool::appendFunction(MacroFunction *function)
{
    m_functions.insert(function->name(), function);
}

QString FunctionPool::getFunctionDescriptionAt(const QString &name) const
{
    const MacroFunction *function = m_functions.value(name);
    return function ? function->description() : QString();
}

void FunctionPool::appendCustomFunction(CustomMacroFunction *function)
{
    m_customFunctions.insert(function->name(), function);
}

void FunctionPool::deleteCustomFunction(const QString &name)
{
    delete m_customFunctions.take(name);
}

void FunctionPool::deleteAllCustomFunction()
{
    qDeleteAll(m_customFunctions);
    m_customFunctions.clear();
}

QList<QVariant> FunctionPool::convertArgs(QList<QString> &texts)
{
    QList<QVariant> values;
    for (const QString &text : texts) {
        if (text.startsWith(QLatin1Char('@')))
            values << QVariant(text.mid(1));
        else if (text.contains(QLatin1Char('.')))
            values << QVariant(text.toFloat());
        else
            values << QVariant(text.toLongLong());
    }
    return values;
}

QVariant FunctionPool::run(const QString &name, QList<QVariant> args, ContextStruct *context, QString &error)
{
    if (MacroFunction *function = m_functions.value(name)) {
        const QString signature = function->signatures();
        if (args.size() + 1 < signature.size()) {
            error = QStringLiteral("Parameters Error");
            return QVariant();
        }
        for (int i = 1; i < signature.size(); ++i) {
            if (signature.at(i) == QLatin1Char('t') && args.at(i - 1).type() != QVariant::String) {
                error = QStringLiteral("Parameters Error: %1 must be Tag").arg(i);
                return QVariant();
            }
        }
        return function->run(args, error, context);
    }
    if (CustomMacroFunction *custom = m_customFunctions.value(name))
        return custom->run(args, error, context);
    error = QStringLiteral("No Such Function");
    return QVariant();
}

int getIdFromName(const QString &name)
{
    bool ok = false;
    const int id = name.mid(6).toInt(&ok);
    return ok ? id : 0;
}

int runStatement(QString, ContextStruct *)
{
    return 0;
}

} // namespace kmacro

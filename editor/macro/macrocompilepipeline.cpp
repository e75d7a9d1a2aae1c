#include "luahost.h"
#include "macrocompiletools.h"

#include <QDebug>

namespace {

using Tools = MacroCompileTools;

// The macro's text with its sub macros in front and its tag symbols
// replaced, as Latin-1; empty on failure with the error set (the line
// still of the inlined text, mapped by the caller).
QByteArray inlinedSource(const QString &text, QString &name, QMap<int, QString> &headerLines)
{
    Tools::InitialMacroCompileState();
    QVector<QString> subMacros;
    QString scanned = name;
    if (!Tools::InlineCollect(subMacros, scanned, name)) {
        Tools::g_last_error_line = 0;
        Tools::g_last_error_msg = Tools::tr("Macro contains recursive calling");
        return QByteArray();
    }
    return Tools::SymbolReplace(Tools::InlineExpand(text, subMacros, headerLines)).toLatin1();
}

// The engine's check of the source; false with the error mapped to the user's text.
bool checkedByLua(const QByteArray &source, QByteArray &chunk, const QString &name, bool skipTrialRun,
                  const QMap<int, QString> &headerLines)
{
    QString error;
    const QList<QVariant> tagIds = Tools::step_carry_data.value(Tools::CarryEntryTags);
    if (kmacro::Lua::compileLua(source, chunk, error, tagIds, name, skipTrialRun) == 0)
        return true;
    qDebug() << error;
    Tools::setErrorFromLua(error);
    // A block left open is reported at the end of the text, after its last
    // line break: the user sees it on the last line.
    const int lines = source.count('\n') + (source.endsWith('\n') ? 0 : 1);
    Tools::g_last_error_line = qMin(Tools::g_last_error_line, lines);
    Tools::mapErrorLine(headerLines);
    return false;
}

} // namespace

QByteArray MacroCompileTools::test_compile(QString &name)
{
    if (!s_customMacros.contains(name)) {
        g_last_error_line = 0;
        g_last_error_msg = tr("Macro '%1' doesn't exist").arg(name);
        return QByteArray();
    }
    // Macros named IG... are compiled unchecked by a run: they may wait
    // for the device or loop on purpose.
    const bool skipTrialRun = name.toUpper().startsWith(QLatin1String("IG"));
    QMap<int, QString> headerLines;
    const QByteArray source = inlinedSource(s_customMacros.value(name), name, headerLines);
    if (source.isEmpty()) {
        mapErrorLine(headerLines);
        return QByteArray();
    }
    QByteArray chunk;
    if (!checkedByLua(source, chunk, name, skipTrialRun, headerLines))
        return QByteArray();
    const QByteArray expanded = FunctionExpand(source);
    if (expanded.isNull()) {
        mapErrorLine(headerLines);
        return QByteArray();
    }
    if (!checkedByLua(expanded, chunk, name, skipTrialRun, headerLines))
        return QByteArray();
    return chunk;
}

QList<int> MacroCompileTools::getMacroTags(QString &name)
{
    if (!s_customMacros.contains(name)) {
        qDebug() << "macro function" << name << "not found";
        return QList<int>();
    }
    QMap<int, QString> headerLines;
    if (inlinedSource(s_customMacros.value(name), name, headerLines).isEmpty())
        return QList<int>();
    QList<int> ids;
    for (const QVariant &id : step_carry_data.value(CarryEntryTags))
        ids.append(id.toInt());
    return ids;
}

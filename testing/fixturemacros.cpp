#include "fixturemacros.h"
#include "compiledmacrofiles.h"
#include "luahost.h"

#include <QDir>
#include <QJsonObject>
#include <QStringList>

namespace FixtureMacros {

namespace {

QByteArray sourceOf(const QJsonValue &lua)
{
    if (!lua.isArray())
        return lua.toString().toUtf8();
    QStringList lines;
    for (const QJsonValue &line : lua.toArray())
        lines << line.toString();
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// The block descriptions the compiler keeps beside a macro's code:
// whole numbers as ints, the rest (address texts) as they are.
QList<QList<QVariant>> infoListsOf(const QJsonValue &lists)
{
    QList<QList<QVariant>> infoLists;
    for (const QJsonValue &list : lists.toArray()) {
        QList<QVariant> info;
        for (const QJsonValue &element : list.toArray())
            info.append(element.isDouble() ? QVariant(element.toInt()) : element.toVariant());
        infoLists.append(info);
    }
    return infoLists;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool write(const QJsonArray &macros, const QString &appDir, QString *error)
{
    const QDir folder(QDir(appDir).filePath(QStringLiteral("compile/macros")));
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("cannot create %1").arg(folder.path()));
    QList<RuntimeMacro> pool;
    QHash<QString, int> mapping;
    for (const QJsonValue &value : macros) {
        const QJsonObject macro = value.toObject();
        const QString name = macro.value("name").toString();
        RuntimeMacro compiled;
        QString compileError;
        if (name.isEmpty()
            || kmacro::Lua::compileLua(sourceOf(macro.value("lua")), compiled.code, compileError, {}, name,
                                       !macro.value("trialRun").toBool(true))
                   != 0)
            return fail(error, QStringLiteral("macro \"%1\" does not compile: %2").arg(name, compileError));
        compiled.infoLists = infoListsOf(macro.value("infoLists"));
        mapping.insert(name, pool.size());
        pool.append(compiled);
    }
    if (!CompiledMacroFiles::writePool(folder.filePath(QStringLiteral("pool")), pool)
        || !CompiledMacroFiles::writeMapping(folder.filePath(QStringLiteral("mapping")), mapping))
        return fail(error, QStringLiteral("cannot write the macro files in %1").arg(folder.path()));
    return true;
}

} // namespace FixtureMacros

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

// The entries of one screen (or of the project) by kind: 0 open, 1
// looping (with its interval), 2 close.
bool addEntries(const QJsonObject &owner, const QHash<QString, int> &ids, QMap<int, QList<int>> &entries,
                QString *error)
{
    static const char *const keys[] = {"openMacro", "loopingMacro", "closeMacro"};
    for (int kind = 0; kind < 3; ++kind) {
        if (!owner.contains(keys[kind]))
            continue;
        const QString name = owner.value(keys[kind]).toString();
        if (!ids.contains(name))
            return fail(error, QStringLiteral("%1 \"%2\" is not among the macros").arg(keys[kind], name));
        QList<int> entry{ids.value(name)};
        if (kind == 1)
            entry.append(owner.value("loopingInterval").toInt(5000));
        entries.insert(kind, entry);
    }
    return true;
}

} // namespace

bool writeScreenTable(const QJsonArray &macros, const QJsonArray &screens, const QJsonObject &globalMacros,
                      const QString &appDir, QString *error)
{
    QHash<QString, int> ids;
    for (const QJsonValue &macro : macros)
        ids.insert(macro.toObject().value("name").toString(), ids.size());
    ScreenMacroMap table;
    for (const QJsonValue &value : screens) {
        const QJsonObject screen = value.toObject();
        QMap<int, QList<int>> entries;
        if (!addEntries(screen, ids, entries, error))
            return false;
        if (!entries.isEmpty())
            table.insert(screen.value("id").toInt(), entries);
    }
    QMap<int, QList<int>> project;
    if (!addEntries(globalMacros, ids, project, error))
        return false;
    if (!project.isEmpty())
        table.insert(CompiledMacroFiles::ProjectScreenId, project);
    const QString file = QDir(appDir).filePath(QStringLiteral("compile/macros/screen"));
    if (!CompiledMacroFiles::writeScreenMacroMap(file, table))
        return fail(error, QStringLiteral("cannot write %1").arg(file));
    return true;
}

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

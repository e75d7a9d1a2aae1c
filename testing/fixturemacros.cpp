#include "fixturemacros.h"
#include "compiledmacrofiles.h"
#include "custommacrofunction.h"
#include "fakerecipeservice.h"
#include "fixtureproject.h"
#include "fixturetags.h"
#include "functionpool.h"
#include "hmiapplicationinterface.h"
#include "labeldatabase.h"
#include "luahost.h"
#include "macrocompilesession.h"
#include "macrocompiletools.h"
#include "macrotagdirectory.h"
#include "tagsystem.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>

namespace FixtureMacros {

namespace {

// A text, or an array of lines.
QString linesOf(const QJsonValue &text)
{
    if (!text.isArray())
        return text.toString();
    QStringList lines;
    for (const QJsonValue &line : text.toArray())
        lines << line.toString();
    return lines.join(QLatin1Char('\n'));
}

QByteArray sourceOf(const QJsonValue &lua)
{
    return linesOf(lua).toUtf8();
}

// The description's tags as the macro compiler looks them up, with the
// address dictionaries of their links' models from the project's
// dictionary database.
class DescribedTags : public MacroTagDirectory
{
public:
    DescribedTags(const QJsonObject &description, const QString &dictionaryDb)
        : m_dictionaryDb(dictionaryDb)
    {
        for (const QJsonValue &value : description.value("tags").toArray()) {
            const QJsonObject tag = value.toObject();
            const int id = tag.value("id").toInt();
            const int type = tag.value("type").toInt(4);
            m_ids.insert(tag.value("name").toString(), id);
            m_tags.insert(id, {tag.value("link").toInt(), type,
                               TagSystem::userTagCommand(type, tag.value("address").toString(),
                                                         tag.value("scale").toInt(1), 1)});
        }
        for (const QJsonValue &value : description.value("links").toArray()) {
            const QJsonObject link = value.toObject();
            const int id = link.value("id").toInt();
            if (namesInternalMemory(link.value("name").toString()))
                m_internalMemoryLinks.insert(id);
            const QString model = link.value("model").toString();
            if (!model.isEmpty())
                m_models.insert(id, model);
        }
    }

    int idOf(const QString &name) const override { return m_ids.value(name, -1); }
    int linkOf(int id) const override { return m_tags.contains(id) ? m_tags.value(id).link : -1; }
    int dataTypeOf(int id) const override { return m_tags.contains(id) ? m_tags.value(id).type : -1; }
    bool isInternalMemory(int id) const override
    {
        const int link = linkOf(id);
        return link == 0 || m_internalMemoryLinks.contains(link);
    }
    bool commandOf(int id, CommunicatorCommand &command) const override
    {
        if (!m_tags.contains(id))
            return false;
        command = m_tags.value(id).command;
        return true;
    }
    // Read on first use: most macros move no blocks.
    label::LabelInterface *dictionaryOf(int id) const override
    {
        const int link = linkOf(id);
        if (!m_models.contains(link) || !QFile::exists(m_dictionaryDb))
            return nullptr;
        std::unique_ptr<label::LabelInterface> &dictionary = m_dictionaries[link];
        QString error;
        if (!dictionary)
            dictionary = label::readLabelFile(m_dictionaryDb, m_models.value(link), error);
        return dictionary.get();
    }

private:
    struct Tag
    {
        int link = -1;
        int type = -1;
        CommunicatorCommand command;
    };
    QHash<QString, int> m_ids;
    QHash<int, Tag> m_tags;
    QSet<int> m_internalMemoryLinks;
    QString m_dictionaryDb;
    QHash<int, QString> m_models;
    mutable std::map<int, std::unique_ptr<label::LabelInterface>> m_dictionaries;
};

// The description's recipe groups as the compiler checks recipe
// instructions against them: their fields and the data types of the tags
// bound to those fields.
class DescribedRecipes : public FakeRecipeService
{
    Q_OBJECT

public:
    DescribedRecipes(const QJsonObject &description, const MacroTagDirectory &tags)
    {
        for (const QJsonValue &value : description.value("recipes").toArray()) {
            const QJsonObject group = value.toObject();
            QStringList recipes;
            for (const QJsonValue &recipe : group.value("recipes").toArray())
                recipes << recipe.toObject().value("name").toString();
            QList<int> types;
            for (const QJsonValue &field : group.value("fields").toArray())
                types << tags.dataTypeOf(tags.idOf(field.toObject().value("tag").toString()));
            addGroup(group.value("id").toInt(), group.value("name").toString(), recipes, types.size());
            m_fieldTypes << types;
        }
    }

    // Whether the group's fields from `first` on, `count` of them, are
    // bound to tags of one data type.
    Q_INVOKABLE bool isConsistentType(int group, int first, int count)
    {
        const QList<int> types = m_fieldTypes.value(group);
        if (first < 0 || count < 1 || first + count > types.size())
            return false;
        return types.mid(first, count).count(types.at(first)) == count;
    }

private:
    QList<QList<int>> m_fieldTypes;
};

// The project the compile reads its settings from (the function
// generator's points): the description's "settings", current while it lives.
class DescribedProject : public HMIApplicationInterface
{
public:
    explicit DescribedProject(const QJsonObject &description)
        : m_settings(description.value("settings").toObject())
        , m_previous(getCurrentApplication())
    {
        setCurrentApplication(this);
    }
    ~DescribedProject() override { setCurrentApplication(m_previous); }

    QString systemVariableStringData(const QString &key) const override { return m_settings.value(key).toString(); }

private:
    QJsonObject m_settings;
    HMIApplicationInterface *m_previous;
};

// The macros written in the macro language, compiled as the editor does:
// each of the project's "text" macros in the function pool, where they
// find each other as sub macros.
class TextMacroCompiler
{
public:
    TextMacroCompiler(const QJsonObject &description, const QString &dictionaryDb)
        : m_tags(description, dictionaryDb)
        , m_project(description)
        , m_recipes(description, m_tags)
        , m_hasRecipes(description.contains("recipes"))
    {
        for (const QJsonValue &value : description.value("macros").toArray()) {
            const QJsonObject macro = value.toObject();
            if (macro.contains("text"))
                m_pool.appendCustomFunction(new kmacro::CustomMacroFunction(
                    macro.value("name").toString(), QString(), QString(), linesOf(macro.value("text"))));
        }
    }

    // False with the editor's message in `error`.
    bool compile(QString name, RuntimeMacro &compiled, QString &error)
    {
        MacroCompileSession session(m_pool, &m_tags);
        // The compile's recipe service, which it would otherwise look up in
        // the registry of the process.
        if (m_hasRecipes)
            MacroCompileTools::recipe = &m_recipes;
        compiled.code = MacroCompileTools::test_compile(name);
        if (compiled.code.isNull()) {
            error = QStringLiteral("Syntax error at line %1: %2")
                        .arg(MacroCompileTools::g_last_error_line)
                        .arg(MacroCompileTools::g_last_error_msg);
            return false;
        }
        compiled.infoLists = CompiledMacroFiles::readInfoLists(MacroCompileTools::dumpCarryData());
        return true;
    }

private:
    DescribedTags m_tags;
    DescribedProject m_project;
    DescribedRecipes m_recipes;
    bool m_hasRecipes;
    kmacro::FunctionPool m_pool;
};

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

using FixtureTags::fail;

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

bool write(const QJsonObject &description, const QString &appDir, QString *error)
{
    const QDir folder(QDir(appDir).filePath(QStringLiteral("compile/macros")));
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("cannot create %1").arg(folder.path()));
    TextMacroCompiler textCompiler(description, FixtureProject::dictionaryDatabasePath(appDir));
    QList<RuntimeMacro> pool;
    QHash<QString, int> mapping;
    for (const QJsonValue &value : description.value("macros").toArray()) {
        const QJsonObject macro = value.toObject();
        const QString name = macro.value("name").toString();
        RuntimeMacro compiled;
        QString compileError;
        const bool compiles =
            !name.isEmpty()
            && (macro.contains("text")
                    ? textCompiler.compile(name, compiled, compileError)
                    : kmacro::Lua::compileLua(sourceOf(macro.value("lua")), compiled.code, compileError, {}, name,
                                              !macro.value("trialRun").toBool(true))
                          == 0);
        if (!compiles)
            return fail(error, QStringLiteral("macro \"%1\" does not compile: %2").arg(name, compileError));
        if (!macro.contains("text"))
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

#include "fixturemacros.moc"

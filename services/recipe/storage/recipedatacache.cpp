/*
 * Keeps recipe groups, fields, recipes and value rows from the SQLite recipe tables in memory and
 * answers lookups from there, with names held per language index. getRecipeDatabase picks the
 * connection for the current mode and thread, the init and reset methods fill the maps through it,
 * and the getters read them. Groups must be loaded first, because the other init methods walk
 * m_groupIdList, and fields before values, because the number of fields sets the row length.
 * Recipe ids and names are parallel lists matched by position. Public methods lock m_mutex and
 * call each other while holding it, so it has to be recursive.
 */
#include "recipedatacache.h"

#include "abstracti18nengine.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "recipeschema.h"
#include "recipetext.h"
#include "tagsystem.h"
#include "threadsqlconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QThread>
#include <QtDebug>

#include <unistd.h>

namespace {

// How long a statement waits for another connection's write to end.
const QString BusyTimeoutOption = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

// The row-offset tag stored in a group's "other" blob; -1 for none.
int readRowOffsetTag(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return -1;
    KDataStream in(bytes);
    int tag = -1;
    in >> tag;
    return tag;
}

// Whether the file and its folder take writes now (SQLite writes a journal
// beside the file).
bool takesWrites(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0
           && ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

// SQLite opens a file it cannot write read-only, and keeps it so for the
// connection's life: a connection opened while the storage refused writes
// is opened again once the storage takes them.
QSet<QString> &readOnlyConnections()
{
    // One set of connection names for the whole process; hold readOnlyConnectionsLock while using
    // it.
    static QSet<QString> names;
    return names;
}

QMutex &readOnlyConnectionsLock()
{
    // A lock of its own, because m_mutex belongs to a single cache object while the set is shared
    // by the process.
    static QMutex lock;
    return lock;
}

QSqlDatabase openRuntimeConnection(const QString &name, const QString &path)
{
    // The false argument fetches the connection without opening it, so the path and options can
    // still be set below.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // A connection left from another application folder follows the file.
    if (db.databaseName() != path) {
        // A newly added connection has an empty database name, so it passes through here too and
        // gets its path and timeout. Name and options take effect only when a connection is
        // opened, hence the close first.
        db.close();
        db.setDatabaseName(path);
        db.setConnectOptions(BusyTimeoutOption);
    }
    QMutexLocker locker(&readOnlyConnectionsLock());
    // Closing here makes the block below open the file again, this time with write access.
    if (db.isOpen() && readOnlyConnections().contains(name) && takesWrites(path)) {
        qDebug().noquote() << "Recipe database" << path << "takes writes again: opened anew";
        db.close();
    }
    if (!db.isOpen()) {
        if (!db.open())
            qWarning().noquote() << "Recipe database" << path << "cannot be opened:" << db.lastError().text();
        // Records whether the file took writes when it was opened. After a failed open the name is
        // removed, and since the connection is still closed, the next call simply tries again.
        if (db.isOpen() && !takesWrites(path))
            readOnlyConnections().insert(name);
        else
            readOnlyConnections().remove(name);
    }
    return db;
}

} // namespace

// The constructing thread becomes the owner, which uses the connection under its plain name;
// connectionInThisThread gives other threads their own.
RecipeDataCache::RecipeDataCache()
    : m_ownerThread(QThread::currentThread())
{
}

RecipeDataCache::~RecipeDataCache()
{
    delete m_groupTableModel.data();
    for (ValueRows *rows : qAsConst(m_valueCache))
        deleteRows(rows);
    // Snapshot rows are deep copies, so they share no row with m_valueCache and nothing is deleted
    // twice.
    for (ValueRows *rows : qAsConst(m_valueSnapshot))
        deleteRows(rows);
}

void RecipeDataCache::setDatabaseConnectionName(const QString &name)
{
    const Locker locker(m_mutex);
    // Counts in editing mode; at run time getRecipeDatabase overwrites it with the recipe file's
    // name.
    m_connectionName = name;
}

// The result may be an invalid connection. Queries on it fail, so the loading methods then leave
// their maps without data.
QSqlDatabase RecipeDataCache::getRecipeDatabase()
{
    const Locker locker(m_mutex);
    if (!RecipeTables::isRuntimeMode())
        return connectionInThisThread(m_connectionName, QString());

    const QString path = KCompileFile::recipePath(false).absoluteFilePath(RecipeDatabaseFileName);
    // A missing file means the project has no recipes, or the file is being
    // replaced: the service reports itself not initialised. Nothing of the
    // recipe folder is deleted.
    if (!QFileInfo::exists(path))
        return QSqlDatabase();
    m_connectionName = RecipeDatabaseFileName;
    return connectionInThisThread(m_connectionName, path);
}

// Qt allows a connection to be used only in the thread that created it, so each thread other than
// the owner works through a connection of its own. An empty `runtimePath` selects editing mode.
QSqlDatabase RecipeDataCache::connectionInThisThread(const QString &name, const QString &runtimePath)
{
    const bool owner = QThread::currentThread() == m_ownerThread;
    if (runtimePath.isEmpty()) {
        // Editing mode: the host's connection, or a copy of it.
        return owner ? QSqlDatabase::database(name, true) : ThreadSqlConnection::forCurrentThread(name);
    }
    return openRuntimeConnection(owner ? name : ThreadSqlConnection::nameForCurrentThread(name), runtimePath);
}

int RecipeDataCache::getLanguageID()
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    return engine->findLocaleIndex(engine->findCurrentLocaleName());
}

int RecipeDataCache::getLocalCount()
{
    return AbstractI18NEngine::getInstance()->supportLocaleCount();
}

QStringList RecipeDataCache::getSupportLocales()
{
    return AbstractI18NEngine::getInstance()->supportLocales();
}

// Maps the callers' -1 to the engine's current language; other numbers pass unchanged.
int RecipeDataCache::languageOrCurrent(int language) const
{
    return language == -1 ? getLanguageID() : language;
}

// One shared model that the cache deletes in its destructor, so callers must not delete it. A
// repeated call clears the filter and selects again, which discards changes not yet submitted.
QSqlTableModel *RecipeDataCache::getRecipeGroupTableModel()
{
    const Locker locker(m_mutex);
    if (m_groupTableModel) {
        m_groupTableModel->setFilter(QString());
        m_groupTableModel->select();
        return m_groupTableModel;
    }
    m_groupTableModel = new QSqlTableModel(nullptr, getRecipeDatabase());
    m_groupTableModel->setTable(QStringLiteral("recipeGroup"));
    m_groupTableModel->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_groupTableModel->select();
    return m_groupTableModel;
}

// Builds a new model without a parent on each call; the caller has to delete it.
QSqlTableModel *RecipeDataCache::getRecipeFieldTableModel(int group)
{
    auto *model = new QSqlTableModel(nullptr, getRecipeDatabase());
    model->setTable(RecipeTables::fieldTable(group));
    model->select();
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    return model;
}

QSqlTableModel *RecipeDataCache::getRecipeValueTableModel(int group)
{
    auto *model = new QSqlTableModel(nullptr, getRecipeDatabase());
    model->setTable(RecipeTables::valueTable(group));
    model->select();
    // A table model fetches SQLite rows in batches; without this loop a large value table would
    // show just its first rows.
    while (model->canFetchMore())
        model->fetchMore();
    return model;
}

QSqlTableModel *RecipeDataCache::getRecipeItemTableModel(int group)
{
    auto *model = new QSqlTableModel(nullptr, getRecipeDatabase());
    model->setTable(RecipeTables::itemTable(group));
    model->select();
    return model;
}

QStringList RecipeDataCache::getRuntimeRecipeTableNameList(const QSqlDatabase &db)
{
    const QStringList tables = db.tables(QSql::Tables);
    QStringList names;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("select rcpGrpID from recipeGroup"))) {
        while (query.next()) {
            const QString name = QStringLiteral("%1%2").arg(QStringLiteral("Value_")).arg(query.value(0).toInt());
            // A group may be listed without having a value table. With groups 2 and 5 and just
            // Value_2 in the file, the result is Value_2 followed by the two fixed names.
            if (tables.contains(name))
                names.append(name);
        }
    }
    query.finish();
    names << QStringLiteral("rcp_ver") << QStringLiteral("recipeRowTagMap");
    return names;
}

// Reads every row with one query: a table model fetches SQLite rows in
// batches and would stop at the first batch.
void RecipeDataCache::initRecipeGroupDataCache()
{
    const Locker locker(m_mutex);
    // The old contents go first, so a failed query leaves no groups rather than outdated ones.
    m_groupNameMap.clear();
    m_groupIdList.clear();
    m_groupDataMap.clear();

    const int languages = getLocalCount();
    for (int language = 0; language < languages; ++language)
        m_groupNameMap.insert(language, QMap<int, QString>());
    QSqlQuery query(getRecipeDatabase());
    if (!query.exec(QStringLiteral("select * from recipeGroup")))
        return;
    while (query.next()) {
        const QSqlRecord record = query.record();
        const int group = record.value(QStringLiteral("rcpGrpID")).toInt();
        const I18nStringLite name = RecipeText::read(record.value(QStringLiteral("rcpGrpI18String")).toByteArray());
        // Each language gets an entry for each group, which keeps the name maps complete for the
        // lookups by language.
        for (int language = 0; language < languages; ++language)
            m_groupNameMap[language].insert(group, name.string(language));

        QMap<int, QVariant> settings;
        settings.insert(RcpGrpTagIDIndex, record.value(QStringLiteral("rcpTagID")).toInt());
        settings.insert(RcpIndexTagIDIndex, record.value(QStringLiteral("rcpIndexTagID")).toInt());
        settings.insert(RcpRowOffsetTagIDIndex, readRowOffsetTag(record.value(strOther).toByteArray()));
        settings.insert(UseBlockCommandsIndex, record.value(QStringLiteral("useBlockCommands")).toInt());
        settings.insert(HasBlockCommandsIndex, record.value(QStringLiteral("hasBlockCommands")).toInt());
        const QByteArray blocks = record.value(QStringLiteral("recipeBlockCommands")).toByteArray();
        // A group without block commands has no such key, so the key's presence shows that a
        // record exists.
        if (!blocks.isEmpty())
            settings.insert(RecipeBlockCommandsIndex, blocks);
        // The id list keeps the order of the rows, while the maps are sorted by id.
        m_groupIdList.append(group);
        m_groupDataMap.insert(group, settings);
    }
}

void RecipeDataCache::initRecipeFieldDataCache()
{
    const Locker locker(m_mutex);
    m_fieldNameMap.clear();
    m_fieldDataMap.clear();
    m_fieldIdLists.clear();
    // Walks the groups already in memory, so initRecipeGroupDataCache has to run before.
    for (int group : qAsConst(m_groupIdList))
        resetRecipeFieldDataCache(group);
}

// Reloads one group's fields: the old entries are removed, the rows are gathered in local
// containers, and these are stored at the end. If the query fails, the result is false and the
// group has no entries, which differs from a group with an empty field table.
bool RecipeDataCache::resetRecipeFieldDataCache(int group)
{
    const Locker locker(m_mutex);
    const int languages = getLocalCount();
    m_fieldDataMap.remove(group);
    m_fieldIdLists.remove(group);
    for (auto it = m_fieldNameMap.begin(); it != m_fieldNameMap.end(); ++it) {
        if (it.key() < languages)
            it->remove(group);
    }

    QList<QMap<int, QString>> names;
    for (int language = 0; language < languages; ++language)
        names.append(QMap<int, QString>());
    QMap<int, QMap<int, QVariant>> settings;
    QList<int> ids;

    QSqlQuery query(getRecipeDatabase());
    if (!query.exec(QStringLiteral("select * from %1").arg(RecipeTables::fieldTable(group))))
        return false;
    while (query.next()) {
        const QSqlRecord record = query.record();
        const int field = record.value(strFieldID).toInt();
        QMap<int, QVariant> fieldSettings;
        fieldSettings.insert(TagIDIndex, record.value(strTagID).toInt());
        fieldSettings.insert(RcpTagIDIndex, record.value(strRcpTagID).toInt());
        fieldSettings.insert(DefaultValueIndex, record.value(strDefaultValue).toByteArray());
        settings.insert(field, fieldSettings);
        // The id list keeps the table's row order, which defines a field's position; the settings
        // map is sorted by field id.
        ids.append(field);
        const I18nStringLite name = RecipeText::read(record.value(strFieldI18NString).toByteArray());
        for (int language = 0; language < languages; ++language)
            names[language].insert(field, name.string(language));
    }
    for (int language = 0; language < languages; ++language)
        m_fieldNameMap[language].insert(group, names.at(language));
    m_fieldDataMap.insert(group, settings);
    m_fieldIdLists.insert(group, ids);
    return true;
}

void RecipeDataCache::initRecipeItemDataCache()
{
    const Locker locker(m_mutex);
    m_recipeNameMap.clear();
    const int languages = getLocalCount();
    const QSqlDatabase db = getRecipeDatabase();
    for (int group : qAsConst(m_groupIdList)) {
        QList<int> ids;
        QList<QStringList> names;
        for (int language = 0; language < languages; ++language)
            names.append(QStringList());
        QSqlQuery query(db);
        // If the query fails, the group is still stored with empty lists below and counts as
        // loaded without recipes.
        if (query.exec(QStringLiteral("select * from %1").arg(RecipeTables::itemTable(group)))) {
            while (query.next()) {
                const I18nStringLite name = RecipeText::read(query.value(QStringLiteral("rcpI18NString")).toByteArray());
                for (int language = 0; language < languages; ++language)
                    names[language].append(name.string(language));
                // Id and names are appended in the same round, which keeps a recipe's position
                // equal in the id list and in each language.
                ids.append(query.value(QStringLiteral("rcpID")).toInt());
            }
        }
        m_recipeIdLists.insert(group, ids);
        for (int language = 0; language < languages; ++language)
            m_recipeNameMap[language].insert(group, names.at(language));
    }
}

void RecipeDataCache::initAllRecipeValueDataCache()
{
    const Locker locker(m_mutex);
    for (int group : qAsConst(m_groupIdList))
        setRecipeValueDataCache(group, true);
}

// Each row goes to the recipe its rcpID column names: the order in which a
// select returns rows is not the recipe order once recipes were inserted
// or deleted.
void RecipeDataCache::setRecipeValueDataCache(const int &group, const bool &reload)
{
    const Locker locker(m_mutex);
    // Rows already cached are kept unless `reload` is set, so unsaved edits in the cache survive a
    // plain call and are lost on a reload.
    if (m_valueCache.contains(group)) {
        if (!reload)
            return;
        deleteRows(m_valueCache.take(group));
    }
    auto *rows = new ValueRows;
    // Stored before the query, so after a failure the group has an empty set of rows and is not
    // read again without `reload`.
    m_valueCache.insert(group, rows);
    // Called for its effect: it loads the group's recipe list if that is missing.
    getRecipeItemIDList(group);
    const int fieldCount = m_fieldIdLists.value(group).size();

    QSqlQuery query(getRecipeDatabase());
    if (!query.exec(QStringLiteral("select * from %1").arg(RecipeTables::valueTable(group))))
        return;
    while (query.next()) {
        const QSqlRecord record = query.record();
        const int recipe = record.value(QStringLiteral("rcpID")).toInt();
        auto *row = new ValueRow;
        // Column 0 is skipped and at most one value per known field is read. With 3 fields and 6
        // columns the limit is min(4, 6) = 4, so columns 1 to 3 are taken. If the fields are not
        // loaded, the limit is 1 and the rows stay empty.
        const int columns = qMin(fieldCount + 1, record.count());
        for (int column = 1; column < columns; ++column)
            row->append(record.value(column));
        // If two rows name the same recipe, the later one wins and the earlier is freed before its
        // pointer is overwritten.
        delete rows->value(recipe);
        rows->insert(recipe, row);
    }
}

QList<int> RecipeDataCache::getRecipeGroupIDList()
{
    const Locker locker(m_mutex);
    // Returns a copy, so the caller can go on using it after the lock is released.
    return m_groupIdList;
}

QMap<int, QMap<int, QVariant>> RecipeDataCache::getRecipeGroupDataMapDataCache()
{
    const Locker locker(m_mutex);
    return m_groupDataMap;
}

QMap<int, QString> RecipeDataCache::getRecipeGroupDisplayNameMapDataCache(int language)
{
    const Locker locker(m_mutex);
    const int slot = languageOrCurrent(language);
    // A language without an entry falls back to language 0 instead of giving no names.
    return m_groupNameMap.value(m_groupNameMap.contains(slot) ? slot : 0);
}

QString RecipeDataCache::getRecipeGroupDisplayNameDataCache(int language, int group)
{
    return getRecipeGroupDisplayNameMapDataCache(language).value(group);
}

QList<int> RecipeDataCache::getFieldIDList(const int &group)
{
    const Locker locker(m_mutex);
    // Has to come before the list is read, so that what it brings in is part of the answer.
    importRecipeFieldStaticData(group);
    return m_fieldIdLists.value(group);
}

int RecipeDataCache::getRecipeFieldID(const int &group, const int &position)
{
    // A position outside the list, negative ones included, gives -1.
    return getFieldIDList(group).value(position, -1);
}

QMap<int, QMap<int, QVariant>> RecipeDataCache::getRecipeFieldDataMapDataCache(int group)
{
    const Locker locker(m_mutex);
    importRecipeFieldStaticData(group);
    return m_fieldDataMap.value(group);
}

QMap<int, QString> RecipeDataCache::getRecipeFieldDisplayNameMapDataCache(int language, int group)
{
    const Locker locker(m_mutex);
    importRecipeFieldStaticData(group);
    const int slot = languageOrCurrent(language);
    return m_fieldNameMap.value(m_fieldNameMap.contains(slot) ? slot : 0).value(group);
}

QString RecipeDataCache::getRecipeFieldDisplayNameDataCache(int language, int group, int field)
{
    return getRecipeFieldDisplayNameMapDataCache(language, group).value(field);
}

QStringList RecipeDataCache::getRecipeFieldDisplayNameListDataCache(int language, int group)
{
    // The names come in ascending order of field id, not in the order of getFieldIDList: for the
    // ids 5, 2 the first name belongs to field 2.
    return getRecipeFieldDisplayNameMapDataCache(language, group).values();
}

// Builds one tag id per field, in the order of getFieldIDList, with 0 for a field without a
// connected tag. The list is computed on the first call for a group and then reused.
QList<int> RecipeDataCache::getRecipeConnectTagIDList(const int &group)
{
    const Locker locker(m_mutex);
    if (!m_connectTagIdLists.contains(group)) {
        const QMap<int, QMap<int, QVariant>> settings = getRecipeFieldDataMapDataCache(group);
        QList<int> tags;
        for (int field : getFieldIDList(group))
            tags.append(settings.value(field).value(TagIDIndex, 0).toInt());
        m_connectTagIdLists.insert(group, tags);
    }
    return m_connectTagIdLists.value(group);
}

QList<int> RecipeDataCache::getRecipeConnectTagDataTypeList(const int &group)
{
    const Locker locker(m_mutex);
    if (!m_connectTagTypeLists.contains(group)) {
        const TagSystem *tags = TagSystem::instance();
        // Returns before anything is stored, so a call made while there is no tag system does not
        // fix an empty list for the group.
        if (!tags)
            return QList<int>();
        QList<int> types;
        for (int tag : getRecipeConnectTagIDList(group))
            types.append(tags->getDataTypeByID(tag));
        m_connectTagTypeLists.insert(group, types);
    }
    return m_connectTagTypeLists.value(group);
}

// Takes no lock itself, so the caller must hold m_mutex. The second check reports whether the load
// really produced a list; an empty one counts as loaded.
bool RecipeDataCache::ensureRecipesLoaded(int group)
{
    if (!m_recipeIdLists.contains(group))
        initRecipeItemStaticData(group);
    return m_recipeIdLists.contains(group);
}

QList<int> RecipeDataCache::getRecipeItemIDList(int group)
{
    const Locker locker(m_mutex);
    ensureRecipesLoaded(group);
    return m_recipeIdLists.value(group);
}

QStringList RecipeDataCache::getRecipeItemListDataCache(int language, int group)
{
    const Locker locker(m_mutex);
    if (!ensureRecipesLoaded(group))
        return QStringList();
    // There is no fallback to language 0 here, unlike group and field names: a language without an
    // entry gives an empty list.
    return m_recipeNameMap.value(languageOrCurrent(language)).value(group);
}

QString RecipeDataCache::getRecipeDisplayNameDataCache(int language, int recipe, int group)
{
    const Locker locker(m_mutex);
    // Looks only at what is cached and loads nothing, so an unloaded group gives an empty name, as
    // does an unknown recipe.
    const int position = m_recipeIdLists.value(group).indexOf(recipe);
    if (position < 0)
        return QString();
    return m_recipeNameMap.value(languageOrCurrent(language)).value(group).value(position);
}

int RecipeDataCache::gerRecipeRowIDByRecipeID(const int &group, const int &recipe)
{
    const Locker locker(m_mutex);
    if (!ensureRecipesLoaded(group))
        return -1;
    // The row is the recipe's position in the id list. With ids 4, 7, 9, recipe 7 is row 1, and
    // gerRecipeIDByRecipeRowID turns row 1 back into 7. Both answer -1 for what they cannot find.
    return m_recipeIdLists.value(group).indexOf(recipe);
}

int RecipeDataCache::gerRecipeIDByRecipeRowID(const int &group, const int &row)
{
    const Locker locker(m_mutex);
    if (!ensureRecipesLoaded(group))
        return -1;
    return m_recipeIdLists.value(group).value(row, -1);
}

// Compares as many languages as there are names.
bool RecipeDataCache::isRecipeItemListExist(const int &group, const QStringList &names, int &position)
{
    const Locker locker(m_mutex);
    if (!ensureRecipesLoaded(group))
        return false;
    const int languages = qMin(getLocalCount(), names.size());
    for (int language = 0; language < languages; ++language) {
        // names.at(n) is compared with the group's names in language n alone, so equal texts in
        // different languages are no match. The first language with a match decides `position`,
        // which is left unchanged when the result is false.
        const int found = m_recipeNameMap.value(language).value(group).indexOf(names.at(language));
        if (found >= 0) {
            position = found;
            return true;
        }
    }
    return false;
}

// Hands out the live rows, not a copy, and the lock is released on return. The pointer is null for
// a group without loaded values and becomes invalid when the group is reloaded or its snapshot
// restored.
RecipeDataCache::ValueRows *RecipeDataCache::getRecipeValueCacheMap(const int &group)
{
    const Locker locker(m_mutex);
    return valueRows(group);
}

bool RecipeDataCache::getRecipeVariantList(const int &group, int recipe, QList<QVariant> &row)
{
    const Locker locker(m_mutex);
    const ValueRows *rows = valueRows(group);
    const ValueRow *cached = rows ? rows->value(recipe) : nullptr;
    // Leaves the caller's `row` as it was when the recipe has no cached values.
    if (!cached)
        return false;
    row = *cached;
    return true;
}

RecipeDataCache::ValueRows *RecipeDataCache::valueRows(int group) const
{
    // Gives null for a group that is not loaded, which callers have to check; they must also hold
    // m_mutex, as it is not taken here.
    return m_valueCache.value(group);
}

void RecipeDataCache::deleteRows(ValueRows *rows)
{
    if (!rows)
        return;
    // The map holds plain pointers, so its rows have to be deleted before the map itself.
    qDeleteAll(*rows);
    delete rows;
}

// Copies each row, so the result shares nothing with the source; whoever receives it must free it
// with deleteRows. Null rows stay null.
RecipeDataCache::ValueRows *RecipeDataCache::copyRows(const ValueRows &rows)
{
    auto *copy = new ValueRows;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        copy->insert(it.key(), it.value() ? new ValueRow(*it.value()) : nullptr);
    return copy;
}

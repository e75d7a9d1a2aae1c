/*
 * Keeps one TagSystem per project key and answers lookups of tag names, ids, addresses and links.
 * The id range or name prefix picks the source: system tags come from a fixed map, recipe tags
 * from maps under m_tagMutex, other tags from the cache or the SQL table. An instance is made in
 * the main thread, where init binds the project's connection before the panel fills its cache from
 * it. Lookups by SQL ask database() for a connection that suits the calling thread.
 */
#include "tagsystem.h"
#include "apppaths.h"
#include "kglobalpath.h"
#include "messageboxhook.h"
#include "threadsqlconnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtDebug>

namespace {

// The host opens this connection on the tag database for worker threads;
// each worker uses its own clone of it.
const QString WorkerConnectionName = QStringLiteral("WXR_compileing");

// Worker threads look instances up while the GUI thread makes them.
QMutex s_instancesMutex;
// Made on the first lookup; the map owns its instances until drop() deletes them.
QMap<QString, TagSystem *> *s_instances = nullptr;
// Lets instance() skip the project key on the panel. It points at an instance owned by the map, so
// it must be cleared together with it.
TagSystem *s_runtimeInstance = nullptr;

// The value of the property does not matter; that it is set marks the panel.
bool isPanelRuntime()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property("wxr_env").isValid();
}

// Without an application object there is no thread to compare with, and the caller counts as the
// main thread.
bool inMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The project key: the current project's address at pointer width, in decimal.
QString currentProjectKey()
{
    // The property may hold an object pointer or a plain number. Either way the resulting text
    // must equal the name of the project's database connection, since init() looks the connection
    // up by this key. An unset property gives "0".
    const QVariant project = QCoreApplication::instance()->property("currentProject");
    if (project.userType() == QMetaType::QObjectStar)
        return QString::number(quint64(quintptr(project.value<QObject *>())));
    return QString::number(project.toULongLong());
}

} // namespace

// The columns are needed even without init(): an instance with an empty key skips it, yet
// createDatabaseConnection() builds the table from these lists.
TagSystem::TagSystem()
{
    settingTagTableColumns(m_columnNames, m_columnTypes);
    initSystemTags();
}

TagSystem::~TagSystem()
{
    closeDatabase();
}

TagSystem *TagSystem::instance(const QString &key)
{
    // The lock is held while an instance is being made, so two threads cannot make the same one
    // twice. The mutex is not recursive: code reached from init() or initCatchTable() must not
    // call instance(), or the thread waits for itself.
    QMutexLocker locker(&s_instancesMutex);
    if (!s_instances)
        s_instances = new QMap<QString, TagSystem *>;
    if (!s_instances->contains(key)) {
        // An instance binds the project's connection, which only the GUI
        // thread may use: one made in a worker would have no database.
        if (!inMainThread()) {
            qWarning().noquote() << "TagSystem: the tag database of project" << key
                                 << "is not open yet; it is made in the GUI thread";
            return nullptr;
        }
        auto *tagSystem = new TagSystem;
        if (!key.isEmpty()) {
            // init() has to come first, because the cache is read through the connection it binds.
            tagSystem->init(key);
            if (isPanelRuntime()) {
                tagSystem->initCatchTable();
                s_runtimeInstance = tagSystem;
            }
        }
        s_instances->insert(key, tagSystem);
    }
    return s_instances->value(key);
}

TagSystem *TagSystem::instance()
{
    {
        // This lock ends with the block, since instance(key) below takes the same mutex again.
        QMutexLocker locker(&s_instancesMutex);
        if (s_runtimeInstance)
            return s_runtimeInstance;
    }
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && (app->property("wxr_env").isValid() || app->property("currentProject").isValid()))
        return instance(currentProjectKey());
    // Widgets belong to the GUI thread, so a worker leaves a log line instead of a message box.
    if (inMainThread())
        MessageBoxHook::critical(nullptr, tr("Tag Error"), tr("Current project point is null!"));
    else
        qWarning().noquote() << "TagSystem: Current project point is null!";
    return nullptr;
}

// Deleting an instance also closes its database connection. Pointers handed out by instance()
// dangle afterwards, so threads that use them must have finished before this call.
void TagSystem::drop()
{
    QMutexLocker locker(&s_instancesMutex);
    if (s_instances) {
        qDeleteAll(*s_instances);
        delete s_instances;
        s_instances = nullptr;
    }
    s_runtimeInstance = nullptr;
}

bool TagSystem::init(const QString &key)
{
    m_database = QSqlDatabase::database(key, true);
    if (!m_database.isValid()) {
        MessageBoxHook::critical(nullptr, tr("Database Error"), tr("TagSystem::init() tag database not exist "));
        return false;
    }
    // The constructor has filled both lists already and settingTagTableColumns() appends; without
    // clearing, the CREATE TABLE statement would name each column twice.
    m_columnNames.clear();
    m_columnTypes.clear();
    settingTagTableColumns(m_columnNames, m_columnTypes);
    if (!m_database.isOpen() && !m_database.open())
        MessageBoxHook::critical(nullptr, tr("Database Error"), tr("Unable to open default Tag database."));
    qDebug() << "---------------------" << QSqlDatabase::connectionNames();
    // The table must exist before the names are selected from it.
    createCustomTable();
    refreshTagNames();
    return true;
}

bool TagSystem::createDatabaseConnection(const QString &fileName)
{
    const QString path = QDir(AppPaths::filePath(DATABASE_PATH)).absoluteFilePath(fileName);
    if (!QFile::exists(path))
        initializeTagDatabase(path);
    // The file name doubles as the connection name, so a second call with the same name replaces
    // the earlier connection.
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fileName);
    m_database.setDatabaseName(path);
    if (m_database.open()) {
        createCustomTable();
        return true;
    }
    MessageBoxHook::warning(nullptr, tr("Error"), tr("Unable to open Tag database."));
    return false;
}

void TagSystem::initializeTagDatabase(const QString &path)
{
    QFile file(path);
    // Opening for read and write creates the missing file. SQLite takes a file of zero bytes as an
    // empty database, so nothing has to be written.
    if (file.open(QIODevice::ReadWrite))
        file.close();
    else
        MessageBoxHook::warning(nullptr, tr("Error"),
                                tr("Unable to create Tag database file. Please check for free space in the disk."));
    // A connection that is not open yet gets its table when it is opened.
    if (m_database.isOpen())
        createCustomTable();
}

void TagSystem::createCustomTable()
{
    if (!m_database.isOpen()) {
        MessageBoxHook::warning(nullptr, tr("Error"), tr("Unable to open database."));
        return;
    }
    // Repeated calls leave an existing table as it is, which also means that a column added to the
    // lists does not reach tables made earlier.
    QString statement = QStringLiteral("CREATE TABLE if not exists %1 ( ").arg(CUSTOM_TAG_TABLE);
    // The type texts carry the separating commas, and the last one has none. A column appended at
    // the end therefore needs a comma added to the type before it, and both lists must stay in
    // step.
    for (int i = 0; i < m_columnNames.size(); ++i)
        statement += m_columnNames.at(i) + m_columnTypes.value(i);
    statement += QStringLiteral(" );");
    QSqlQuery query(m_database);
    if (!query.exec(statement))
        MessageBoxHook::warning(nullptr, tr("Error"), query.lastError().text());
}

void TagSystem::closeDatabase()
{
    if (!m_database.isOpen())
        return;
    // The name is read while the handle still knows it, and the member is emptied before
    // removeDatabase(), because Qt expects no QSqlDatabase to refer to a connection that is being
    // removed.
    const QString name = m_database.connectionName();
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

// Qt ties a connection to the thread that made it. Lookups that workers may run have to go through
// this method and not through m_database.
QSqlDatabase TagSystem::database() const
{
    if (inMainThread())
        return m_database;
    return ThreadSqlConnection::forCurrentThread(WorkerConnectionName);
}

void TagSystem::settingTagTableColumns(QStringList &names, QStringList &types) const
{
    names << QStringLiteral("id") << QStringLiteral("name") << QStringLiteral("access")
          << QStringLiteral("connector_id") << QStringLiteral("data_type") << QStringLiteral("address")
          << QStringLiteral("scan_time") << QStringLiteral("scale") << QStringLiteral("addition")
          << QStringLiteral("default_value") << QStringLiteral("user_log") << QStringLiteral("user_log_comment");
    types << QStringLiteral(" INTEGER PRIMARY KEY,") << QStringLiteral(" STRING,") << QStringLiteral(" NUMBER,")
          << QStringLiteral(" NUMBER,") << QStringLiteral(" NUMBER,") << QStringLiteral(" STRING,")
          << QStringLiteral(" NUMBER,") << QStringLiteral(" NUMBER,") << QStringLiteral(" NUMBER,")
          << QStringLiteral(" NUMBER,") << QStringLiteral(" NUMBER, ") << QStringLiteral(" STRING");
}

int TagSystem::getCustomTagTableAddressColumn() const
{
    // A missing column would give -1; it is answered as column 0 instead.
    return qMax(0, m_columnNames.indexOf(QStringLiteral("address")));
}

QString TagSystem::customTagTableName()
{
    return CUSTOM_TAG_TABLE;
}

// Both ends belong to the range. An ordinary tag must not get an id in here, as getTagNameById()
// would look for its name among the system tags.
bool TagSystem::isSystemID(int id)
{
    return id >= 20000 && id <= 21000;
}

bool TagSystem::isRecipeID(int id)
{
    return id >= 30000 && id <= 60000;
}

bool TagSystem::isNotNormalTag(int id)
{
    return isSystemID(id) || isRecipeID(id);
}

bool TagSystem::isSystemTag(const QString &name)
{
    return name.startsWith(QLatin1String("S>")) || name.startsWith(QLatin1String("s>"));
}

bool TagSystem::isRecipeTag(const QString &name)
{
    return name.startsWith(QLatin1String("R>")) || name.startsWith(QLatin1String("r>"));
}

// Takes a snapshot of the names that getTagNames() and isNewTag() answer from, so it has to run
// again after the table changes. A failed query leaves the list empty.
void TagSystem::refreshTagNames()
{
    m_tagNames.clear();
    const QSqlDatabase db = database();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select name,id from %1").arg(CUSTOM_TAG_TABLE))) {
        MessageBoxHook::warning(nullptr, tr("Read Database error"), db.lastError().text());
        return;
    }
    while (query.next())
        m_tagNames << query.value(0).toString();
}

QStringList TagSystem::getTagNames() const
{
    return m_tagNames;
}

QStringList TagSystem::getTagNameList(int linkId) const
{
    return textList(QStringLiteral("select name from %1 where connector_id = %2 ").arg(CUSTOM_TAG_TABLE).arg(linkId));
}

QStringList TagSystem::getInternalTagNames() const
{
    return getTagNameList(0);
}

// Answers from the cache alone, unlike the overload with a link: the list is empty where
// initCatchTable() has not run.
QList<int> TagSystem::getTagIDList() const
{
    return m_cache.ids();
}

QList<int> TagSystem::getTagIDList(int linkId) const
{
    return intList(QStringLiteral("select id from %1 where connector_id = %2 ").arg(CUSTOM_TAG_TABLE).arg(linkId));
}

QList<int> TagSystem::stationList(int linkId) const
{
    return intList(QStringLiteral("SELECT STATIONID FROM NODE WHERE LINKID=%1 ORDER BY STATIONID ASC;").arg(linkId));
}

QList<int> TagSystem::getAllLinkID() const
{
    const QList<int> ids = intList(QStringLiteral("select LINKID from LINK GROUP BY LINKID"));
    // The pass through a set leaves the ids in no particular order.
    return QSet<int>(ids.begin(), ids.end()).values();
}

QList<int> TagSystem::getAllEnabledLinkID() const
{
    const QList<int> ids = intList(QStringLiteral("select LINKID from LINK where ENABLED= 1 GROUP BY LINKID"));
    return QSet<int>(ids.begin(), ids.end()).values();
}

QString TagSystem::getLinkName(int linkId) const
{
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT LINKID, PLC_MODEL from LINK;")))
        return QString();
    while (query.next()) {
        // The first matching row decides. A link without a row gives an empty name, just as a
        // failed query does.
        if (query.value(0).toInt() == linkId)
            return query.value(1).toString();
    }
    return QString();
}

QString TagSystem::getTagNameById(int id) const
{
    // Ids in the two reserved ranges are answered from memory only; an unknown one gives an empty
    // name without a look at the table.
    if (isSystemID(id))
        return m_systemTags.contains(id) ? m_systemTags.value(id).name() : QString();
    if (isRecipeID(id))
        return recipeTagName(id);
    // A cache miss falls through to the table here, while getIdByTagName() takes the cache's
    // answer as final.
    if (hasCache() && m_cache.contains(id))
        return m_cache.value(id).name;

    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("select id,name from %1 where id = %2").arg(CUSTOM_TAG_TABLE).arg(id)))
        return QString();
    QString name;
    int rows = 0;
    while (query.next()) {
        name = query.value(1).toString();
        ++rows;
    }
    return rows <= 1 ? name : QString();
}

int TagSystem::getIdByTagName(const QString &name) const
{
    if (isSystemTag(name)) {
        // The prefix test accepts either case of the letter, but this comparison is exact.
        for (auto it = m_systemTags.cbegin(); it != m_systemTags.cend(); ++it) {
            if (it.value().name() == name)
                return it.key();
        }
        return -1;
    }
    if (isRecipeTag(name)) {
        QMutexLocker locker(&m_tagMutex);
        // Names of recipe fields are tried before names of recipe rows, so a name found in both
        // gives the field's id.
        int id = m_recipeTagNames.key(name, -1);
        if (id == -1)
            id = m_recipeRowTagNames.key(name, -1);
        return id;
    }
    if (hasCache()) {
        QMutexLocker locker(&m_tagMutex);
        return m_cacheIdsByName.value(name, -1);
    }

    QSqlQuery query(database());
    query.prepare(QStringLiteral("select id from %1 where name = ?").arg(CUSTOM_TAG_TABLE));
    // The name is bound and not pasted into the statement, since a quote in it would end the SQL
    // text.
    query.addBindValue(name);
    if (!query.exec() || !query.next())
        return -1;
    const int id = query.value(0).toInt();
    // A second row makes the name ambiguous, and no id is given for it.
    return query.next() ? -1 : id;
}

bool TagSystem::isNewTag(const QString &name) const
{
    // An empty name or one with a reserved prefix never counts as new, whether or not such a tag
    // exists.
    if (name.isEmpty() || isSystemTag(name) || isRecipeTag(name))
        return false;
    return !m_tagNames.contains(name);
}

bool TagSystem::isValidTagID(int id) const
{
    // Reserved ids pass by range alone; whether a tag with that id exists is not checked.
    if (isNotNormalTag(id))
        return true;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("select count(id) from %1 where id = %2").arg(CUSTOM_TAG_TABLE).arg(id))) {
        qDebug() << "TagSystem::isValidTagID " << query.lastError().text();
        return false;
    }
    return query.next() && query.value(0).toInt() > 0;
}

int TagSystem::getRecipeConnectedID(int id) const
{
    if (!isRecipeID(id))
        return -1;
    QMutexLocker locker(&m_tagMutex);
    // Ids up to and including 50000 are fields, higher ones are rows. A recipe tag without a link
    // gives 0, while -1 means that the id is no recipe id.
    return id > 50000 ? m_recipeRowTagLinks.value(id, 0) : m_recipeTagLinks.value(id, 0);
}

QString TagSystem::recipeTagName(int id) const
{
    QMutexLocker locker(&m_tagMutex);
    return m_recipeTagNames.contains(id) ? m_recipeTagNames.value(id) : m_recipeRowTagNames.value(id);
}

// Walks from a recipe tag to the ordinary or system tag that holds its value. If field 30001 links
// to row 50001 and that to tag 12, the result has the name of 30001, throughField set and
// valueTagId 12. The lock covers the whole walk, so the maps cannot be exchanged halfway.
TagSystem::RecipeLink TagSystem::followRecipeLinks(int id) const
{
    RecipeLink link;
    QSet<int> passed;
    QMutexLocker locker(&m_tagMutex);
    int current = id;
    while (isRecipeID(current)) {
        const bool field = m_recipeTagNames.contains(current);
        // A chain that breaks off at an unknown recipe tag keeps the name and the field mark
        // gathered so far, but gets no value tag.
        if (!field && !m_recipeRowTagNames.contains(current))
            return link;
        // Links that come back to a tag already passed lead nowhere: the
        // recipe tag then answers as an unknown one.
        if (passed.contains(current))
            return {};
        passed.insert(current);
        if (current == id)
            link.name = field ? m_recipeTagNames.value(current) : m_recipeRowTagNames.value(current);
        link.throughField = link.throughField || field;
        // A missing link reads as 0, which is no recipe id, so the walk ends with valueTagId 0.
        current = field ? m_recipeTagLinks.value(current) : m_recipeRowTagLinks.value(current);
    }
    link.valueTagId = current;
    return link;
}

void TagSystem::setRecipeTags(const QMap<int, QString> &names, const QMap<int, int> &links)
{
    // Names and links change under one lock, so a reader never meets new names with old links.
    QMutexLocker locker(&m_tagMutex);
    m_recipeTagNames = names;
    m_recipeTagLinks = links;
}

void TagSystem::setRecipeRowTags(const QMap<int, QString> &names, const QMap<int, int> &links)
{
    QMutexLocker locker(&m_tagMutex);
    m_recipeRowTagNames = names;
    m_recipeRowTagLinks = links;
}

QString TagSystem::getAddressByID(int id) const
{
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("select id,address from %1 where id = %2").arg(CUSTOM_TAG_TABLE).arg(id)))
        return QString();
    QString address;
    while (query.next())
        address = query.value(1).toString();
    return address;
}

// The column goes into the statement as text, because SQL cannot bind an identifier; it must be a
// column of the tag table. The result 0 may be a stored 0, an unknown id or a failed query.
int TagSystem::getIntValueByID(int id, const QString &column) const
{
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("select id,%1 from %2 where id = %3").arg(column, CUSTOM_TAG_TABLE).arg(id)))
        return 0;
    int value = 0;
    while (query.next())
        value = query.value(1).toInt();
    return value;
}

void TagSystem::initCatchTable()
{
    QSqlQuery query(database());
    if (query.exec(QStringLiteral("select id,data_type,scan_time,connector_id,address,scale,addition,access,name from %1")
                       .arg(CUSTOM_TAG_TABLE))) {
        // Taken before clearing, so that cachedItem() waits for the complete table and does not
        // see a half-filled one.
        QMutexLocker locker(&m_tagMutex);
        m_cache.clear();
        m_cacheIdsByName.clear();
        while (query.next()) {
            TagCacheDataItem item;
            // These positions follow the select list above and not the table's column order, so
            // the two must change together. Positions 2 and 6, the scan time and the addition, are
            // not kept.
            item.connectorId = query.value(3).toInt();
            item.access = query.value(7).toInt();
            item.address = query.value(4).toString();
            item.dataType = query.value(1).toInt();
            item.scale = query.value(5).toInt();
            item.name = query.value(8).toString();
            const int id = query.value(0).toInt();
            m_cache.insert(id, item);
            m_cacheIdsByName.insert(item.name, id);
        }
    }
    m_cacheLoaded = true;
}

TagCacheDataItem TagSystem::cachedItem(int id) const
{
    // The item is copied under the lock, so the caller's copy stays valid when the cache is filled
    // again.
    QMutexLocker locker(&m_tagMutex);
    return m_cache.value(id);
}

// Reads the first column of each row. A failed statement gives an empty list, which callers cannot
// tell from a result without rows; textList() does the same for texts.
QList<int> TagSystem::intList(const QString &statement) const
{
    QList<int> values;
    QSqlQuery query(database());
    if (query.exec(statement)) {
        while (query.next())
            values << query.value(0).toInt();
    }
    return values;
}

QStringList TagSystem::textList(const QString &statement) const
{
    QStringList values;
    QSqlQuery query(database());
    if (query.exec(statement)) {
        while (query.next())
            values << query.value(0).toString();
    }
    return values;
}

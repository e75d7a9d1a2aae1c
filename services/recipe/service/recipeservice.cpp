/*
 * Starts and ends the single service object, loads its cache and passes most requests on to the
 * cache or to the table schema. Start-up fixes the mode, opens the database, fills the cache for
 * that mode and then registers the recipe tags with the tag system. The value access for widgets
 * and drivers turns positions into group, recipe and field ids before it reads or writes. Value
 * changes reach the listener through one notification method, which is silent outside the runtime.
 */
#include "recipeservice.h"

#include "khost.h"
#include "recipechangelistener.h"
#include "recipeschema.h"
#include "recipetagmanager.h"
#include "recipeversioncontroller.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <QtDebug>

// Atomic because other threads read the pointer and the flags without taking the cache lock.
std::atomic<RecipeService *> RecipeService::s_instance{nullptr};
std::atomic<bool> RecipeService::s_isInit{false};
std::atomic<bool> RecipeService::s_isDrop{false};

namespace {

// Without an application object no thread counts as the GUI thread, so the service cannot be made
// before the application exists.
bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// The schema keeps a plain pointer to the cache. This works because m_cache is declared before
// m_schema and is therefore constructed first and destroyed last; keep that order in the class.
RecipeService::RecipeService()
    : m_cache(std::make_unique<RecipeDataCache>())
    , m_schema(m_cache.get())
{
    setObjectName(QStringLiteral("RecipeService"));
}

RecipeService::~RecipeService() = default;

// Made on the GUI thread only: its connection, cache and QObject belong to
// the thread that made them, and a poll thread may ask first.
RecipeService *RecipeService::instance()
{
    if (s_instance)
        return s_instance;
    if (!onGuiThread()) {
        qWarning("RecipeService: not started yet; it is made on the GUI thread at start-up");
        return nullptr;
    }
    auto *service = new RecipeService;
    // The pointer is published only after init(), so no other thread gets a half-loaded service.
    // Code that runs inside init() must therefore use the object itself: instance() would still
    // find null there and start making a second service.
    service->init();
    s_instance = service;
    s_isDrop = false;  // a service made again after a drop is not dropped
    return s_instance;
}

void RecipeService::drop()
{
    // The pointer is cleared before the destructor runs, so code called from the destructor finds
    // no service. Without a service this deletes null, which does nothing.
    delete s_instance.exchange(nullptr);
    s_isDrop = true;
}

bool RecipeService::isInit()
{
    return s_isInit;
}

bool RecipeService::isDrop()
{
    return s_isDrop;
}

void RecipeService::init()
{
    // The mode has to be known first, since initRecipeData chooses by it what to load. The tag
    // maps are read only when the database could be opened.
    m_runtime = RecipeTables::isRuntimeMode();
    s_isInit = initRecipeData();
    if (s_isInit)
        setRecipeTagsMap();
}

bool RecipeService::initRecipeData()
{
    QElapsedTimer timer;
    timer.start();
    // The cache gets its connection name before the database is asked for, because
    // getRecipeDatabase goes through the cache.
    m_cache->setDatabaseConnectionName(KHost::currentProject());
    QSqlDatabase db = getRecipeDatabase();
    if (!db.isOpen())
        return false;
    // A project that has no recipe data yet gets an empty group table, so that the loads below
    // find a table to read.
    if (!db.tables(QSql::Tables).contains(QStringLiteral("recipeGroup"))) {
        QSqlQuery query(db);
        query.exec(strCreateRecipeGroupTableSQL_V2);
    }
    // The runtime loads the compiled static data in one call. The editor loads the texts and then
    // the groups, fields, recipes and values from their tables.
    if (m_runtime) {
        m_cache->initRecipeGroupStaticDataRuntime();
    } else {
        setAllRecipeI18NStringIDList();
        m_cache->initRecipeGroupDataCache();
        m_cache->initRecipeFieldDataCache();
        m_cache->initRecipeItemDataCache();
        m_cache->initAllRecipeValueDataCache();
    }
    qDebug() << " initRecipeFieldDataCache " << timer.elapsed();
    return true;
}

QSqlDatabase RecipeService::getRecipeDatabase()
{
    return m_cache->getRecipeDatabase();
}

// Null ends the notifications, as notifyChange tests the pointer before each use.
void RecipeService::setChangeListener(RecipeChangeListener *listener)
{
    m_listener = listener;
}

QList<int> RecipeService::getFieldIDList(int group)
{
    return m_cache->getFieldIDList(group);
}

QList<int> RecipeService::getRecipeConnectTagIDList(const int &group)
{
    return m_cache->getRecipeConnectTagIDList(group);
}

QList<int> RecipeService::getRecipeConnectTagDataTypeList(const int &group)
{
    return m_cache->getRecipeConnectTagDataTypeList(group);
}

QSqlTableModel *RecipeService::getRecipeValueTableModel(int group)
{
    return m_cache->getRecipeValueTableModel(group);
}

QList<int> RecipeService::getRecipeGroupIDList()
{
    return m_cache->getRecipeGroupIDList();
}

QMap<int, QMap<int, QVariant>> RecipeService::getRecipeGroupDataMapDataCache()
{
    return m_cache->getRecipeGroupDataMapDataCache();
}

QMap<int, QString> RecipeService::getRecipeGroupDisplayNameMapDataCache(int language)
{
    return m_cache->getRecipeGroupDisplayNameMapDataCache(language);
}

QString RecipeService::getRecipeGroupDisplayNameDataCache(int language, int group)
{
    return m_cache->getRecipeGroupDisplayNameDataCache(language, group);
}

QMap<int, QMap<int, QVariant>> RecipeService::getRecipeFieldDataMapDataCache(int group)
{
    return m_cache->getRecipeFieldDataMapDataCache(group);
}

QString RecipeService::getRecipeFieldDisplayNameDataCache(int language, int group, int field)
{
    return m_cache->getRecipeFieldDisplayNameDataCache(language, group, field);
}

QStringList RecipeService::getRecipeFieldDisplayNameListDataCache(int language, int group)
{
    return m_cache->getRecipeFieldDisplayNameListDataCache(language, group);
}

QMap<int, QString> RecipeService::getRecipeFieldDisplayNameMapDataCache(int language, int group)
{
    return m_cache->getRecipeFieldDisplayNameMapDataCache(language, group);
}

void RecipeService::deleteRecipeFieldDisplayNameDataCache(const int &languageCount, const int &group, const int &field)
{
    m_cache->deleteRecipeFieldDisplayNameDataCache(languageCount, group, field);
}

QList<int> RecipeService::getRecipeItemIDList(int group)
{
    return m_cache->getRecipeItemIDList(group);
}

QStringList RecipeService::getRecipeItemListDataCache(int language, int group)
{
    return m_cache->getRecipeItemListDataCache(language, group);
}

int RecipeService::getRecipeIDByRecipeRowID(const int &group, const int &row)
{
    return m_cache->gerRecipeIDByRecipeRowID(group, row);
}

int RecipeService::getRecipeRowIDByRecipeID(const int &group, const int &recipe)
{
    return m_cache->gerRecipeRowIDByRecipeID(group, recipe);
}

void RecipeService::initRecipeItemDataCache()
{
    m_cache->initRecipeItemDataCache();
}

void RecipeService::backupRecipeGroupDataCache()
{
    m_cache->backupRecipeGroupDataCache();
}

void RecipeService::recoveryRecipeGroupDataCache(bool restore)
{
    m_cache->recoveryRecipeGroupDataCache(restore);
}

void RecipeService::backupRecipeFieldDataCache()
{
    m_cache->backupRecipeFieldDataCache();
}

void RecipeService::recoveryRecipeFieldDataCache(bool restore)
{
    m_cache->recoveryRecipeFieldDataCache(restore);
}

void RecipeService::backupRecipeItemDataCache()
{
    m_cache->backupRecipeItemDataCache();
}

void RecipeService::recoveryRecipeItemDataCache(bool restore)
{
    m_cache->recoveryRecipeItemDataCache(restore);
}

void RecipeService::backupRecipeValueDataCache(const int &group)
{
    m_cache->backupRecipeValueDataCache(group);
}

void RecipeService::backupAllRecipeValueDataCache()
{
    m_cache->backupAllRecipeValueDataCache();
}

void RecipeService::recoveryRecipeValueDataCache(bool restore)
{
    m_cache->recoveryRecipeValueDataCache(restore);
}

QMap<QString, int> RecipeService::getRecipeOldDataVersion2()
{
    QSqlDatabase db = getRecipeDatabase();
    return RecipeVersionController::getRecipeOldDataVersion2(db);
}

// Counted from the id list on each call, so there is no separate number to keep in step.
int RecipeService::getRecipeFieldNum(int group)
{
    return getFieldIDList(group).size();
}

int RecipeService::getRecipeItemNum(int group)
{
    return getRecipeItemIDList(group).size();
}

// The interface asks for this map; the service has no fonts to report and answers an empty one
// whatever the arguments.
QMap<QString, QString> RecipeService::outputfontMap(int, QFont)
{
    return QMap<QString, QString>();
}

// Nothing is read when a row has no recipe or the fields do not reach.
void RecipeService::getRecipeValue(int groupPosition, int firstRow, int firstField, QList<QByteArray> &values,
                                   int elementSize, int fieldCount, int recipeCount)
{
    // A group position outside the list gives group -1. The rows are resolved to recipe ids before
    // anything is cleared: with firstRow 2 and recipeCount 3, rows 2, 3 and 4 must all have a
    // recipe, or the caller's values stay as they were.
    const int group = getRecipeGroupIDList().value(groupPosition, -1);
    QList<int> recipes;
    for (int row = firstRow; row < firstRow + recipeCount; ++row) {
        const int recipe = getRecipeIDByRecipeRowID(group, row);
        if (recipe < 0)
            return;
        recipes.append(recipe);
    }
    // From here on a failure shows in the list: it is empty when the fields do not reach, as with
    // firstField 2 and fieldCount 3 in a group of 4 fields, and holds only the earlier recipes
    // when a later one cannot be read.
    values.clear();
    if (fieldCount <= 0 || firstField < 0 || getRecipeFieldNum(group) < firstField + fieldCount)
        return;
    for (int recipe : qAsConst(recipes)) {
        QList<QVariant> row;
        if (!getRecipeVariantList(group, recipe, row))
            return;
        for (int field = firstField; field < firstField + fieldCount; ++field) {
            const QByteArray bytes = row.value(field).toByteArray();
            // The values come recipe by recipe, each with its fields in order. With an element
            // size of 4, two bytes are padded with two zero bytes and six are cut to four; a size
            // of 0 or less leaves the length alone.
            values.append(elementSize > 0 ? bytes.leftJustified(elementSize, '\0', true) : bytes);
        }
    }
}

// A write of the values the recipe already holds touches nothing.
void RecipeService::setRecipeValue(int groupPosition, int row, int firstField, const QList<QByteArray> &values,
                                   int count)
{
    const int group = getRecipeGroupIDList().value(groupPosition, -1);
    const int recipe = getRecipeIDByRecipeRowID(group, row);
    // A write is done whole or not at all: a range that passes the last field, or fewer values
    // than count, writes nothing. Surplus values are ignored.
    if (recipe < 0 || count <= 0 || firstField < 0 || getRecipeFieldNum(group) < firstField + count
        || values.size() < count)
        return;
    QList<QVariant> written;
    for (int i = 0; i < count; ++i)
        written.append(values.at(i));
    // The lock covers both the comparison and the update, so no other thread holding it can change
    // the recipe in between.
    const RecipeDataCache::Lock lock = m_cache->lock();
    QList<QVariant> current;
    if (getRecipeVariantList(group, recipe, current) && current.mid(firstField, count) == written)
        return;
    // The same firstField and count select the field ids here and the current values above, so
    // both rely on the values being in the order of the field id list.
    updateRecipeValueTable(group, recipe, written, getFieldIDList(group).mid(firstField, count), true);
}

QString RecipeService::getRecipeFieldSchemaString(int group, bool withType, bool unused)
{
    return m_schema.getRecipeFieldSchemaString(group, withType, unused);
}

QString RecipeService::getOldFieldList(int group)
{
    return m_schema.getOldFieldList(group);
}

bool RecipeService::createDynamicRecipeValueDataTable(QSqlDatabase &db, const int &group, QString &errorText)
{
    return m_schema.createDynamicRecipeValueDataTable(db, group, errorText);
}

bool RecipeService::createDynamicRecipeValueDataTable(const int &group, QString &errorText)
{
    return m_schema.createDynamicRecipeValueDataTable(group, errorText);
}

bool RecipeService::createRecipeValueTableIfNotExist(const QSqlDatabase &db, const int &group)
{
    return m_schema.createRecipeValueTableIfNotExist(db, group);
}

bool RecipeService::createRecipeItemDataTable(QSqlDatabase &db, int group)
{
    return m_schema.createRecipeItemDataTable(db, group);
}

bool RecipeService::createRecipeItemDataTable(int group)
{
    return m_schema.createRecipeItemDataTable(group);
}

QStringList RecipeService::getRecipeTableNameList(const QSqlDatabase &db)
{
    return RecipeValueTableSchema::getRecipeTableNameList(db);
}

// Marks the recipe dirty and reports the change in any case; pushObservers decides only whether
// the observers get the new value as well. In the editor, or without a listener, nothing happens.
void RecipeService::notifyChange(int group, int recipe, int field, const QVariant &value, bool pushObservers)
{
    if (!m_runtime || !m_listener)
        return;
    m_listener->setDirty(group, recipe, true);
    m_listener->notifyUpdateRecipeData(group, recipe, field);
    if (pushObservers)
        m_listener->updateObserver(group, recipe, field, value);
}

RecipeTagManager *RecipeService::recipeTagManager()
{
    // When the database opens at start-up, the first call comes from setRecipeTagsMap within
    // init(), so the manager is made on the GUI thread before other threads can reach the service.
    if (!m_tagManager)
        m_tagManager = new RecipeTagManager(this, this);
    return m_tagManager;
}

// The tag database learns the recipe tags by id and name; the recipe tag
// map goes first, since the row tags are checked against it.
void RecipeService::setRecipeTagsMap()
{
    QMap<int, QString> tagNames;
    QMap<int, int> tagConnections;
    QMap<int, QString> rowNames;
    QMap<int, int> rowConnections;
    recipeTagManager()->setRecipeTagMap(true, tagNames, tagConnections);
    recipeTagManager()->setRecipeRowTagMap(true, rowNames, rowConnections);
    TagSystem *tags = TagSystem::instance();
    // The manager's calls above are made even without a tag system; only the registration is left
    // out.
    if (!tags)
        return;
    tags->setRecipeTags(tagNames, tagConnections);
    tags->setRecipeRowTags(rowNames, rowConnections);
}

// Answers the stored bytes undecoded, from the first row only. An empty array stands for a failed
// statement, a table without rows and an empty setting alike.
QByteArray RecipeService::getRecipeTagMapStaticData()
{
    const RecipeDataCache::Lock lock = m_cache->lock();
    QSqlQuery query(getRecipeDatabase());
    if (!query.exec(QStringLiteral("select setting from rcp_tag_map_setting")) || !query.next())
        return QByteArray();
    return query.value(QStringLiteral("setting")).toByteArray();
}

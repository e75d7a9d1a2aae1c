#ifndef RECIPEDATACACHE_H
#define RECIPEDATACACHE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <mutex>
#include <optional>

class QSqlTableModel;
class QThread;

// What the recipe service keeps in memory of the recipe database: the
// groups with their settings and names, the fields of each group, the
// recipes of each group and the value rows of the recipes. Names are kept
// per project language.
//
// Editing mode loads everything from the editing tables; the panel runtime
// (application property "wxr_env") loads the group blob at start and each
// group's fields and recipes from their blobs on first use (the static
// data). The edit operations keep the caches in step with the service's
// own statements, and the snapshots let a dialog undo its edits in memory.
//
// Threads: every operation takes the cache's lock, so the GUI thread, the
// PLC transfer worker, link poll threads and macro runners may all call
// it. Each thread gets a connection of its own on the recipe database
// (Qt SQL connections are per thread): the thread that made the cache uses
// the named connection, others a copy named after it with a thread suffix.
// A caller that makes a statement and the matching cache edit one step, or
// that walks a live value map, holds lock() meanwhile.
class RecipeDataCache
{
public:
    using ValueRow = QList<QVariant>;
    using ValueRows = QMap<int, ValueRow *>;  // recipe id -> owned row
    using Lock = std::unique_lock<std::recursive_mutex>;

    RecipeDataCache();
    ~RecipeDataCache();
    RecipeDataCache(const RecipeDataCache &) = delete;
    RecipeDataCache &operator=(const RecipeDataCache &) = delete;

    Lock lock() const { return Lock(m_mutex); }

    // Connection, languages and table models
    void setDatabaseConnectionName(const QString &name);
    // Editing mode: the connection of that name. Run time: "recipe.db" in
    // the recipe folder; invalid when the file is missing.
    QSqlDatabase getRecipeDatabase();
    static int getLanguageID();
    static int getLocalCount();
    static QStringList getSupportLocales();
    QSqlTableModel *getRecipeGroupTableModel();
    QSqlTableModel *getRecipeFieldTableModel(int group);
    QSqlTableModel *getRecipeValueTableModel(int group);
    QSqlTableModel *getRecipeItemTableModel(int group);
    // The tables a run-time recipe database keeps: the value tables of the
    // groups of recipeGroup that exist, then rcp_ver and recipeRowTagMap.
    static QStringList getRuntimeRecipeTableNameList(const QSqlDatabase &db);

    // Loading (editing mode) and value rows
    void initRecipeGroupDataCache();
    void initRecipeFieldDataCache();
    bool resetRecipeFieldDataCache(int group);
    void initRecipeItemDataCache();
    void initAllRecipeValueDataCache();
    void setRecipeValueDataCache(const int &group, const bool &reload);

    // Groups
    QList<int> getRecipeGroupIDList();
    QMap<int, QMap<int, QVariant>> getRecipeGroupDataMapDataCache();
    QMap<int, QString> getRecipeGroupDisplayNameMapDataCache(int language);
    QString getRecipeGroupDisplayNameDataCache(int language, int group);

    // Fields (each loads the group's fields when they are not cached)
    QList<int> getFieldIDList(const int &group);
    int getRecipeFieldID(const int &group, const int &position);
    QMap<int, QMap<int, QVariant>> getRecipeFieldDataMapDataCache(int group);
    QString getRecipeFieldDisplayNameDataCache(int language, int group, int field);
    QMap<int, QString> getRecipeFieldDisplayNameMapDataCache(int language, int group);
    QStringList getRecipeFieldDisplayNameListDataCache(int language, int group);
    // Built on the first request and kept.
    QList<int> getRecipeConnectTagIDList(const int &group);
    QList<int> getRecipeConnectTagDataTypeList(const int &group);

    // Recipes (each loads the group's recipes when they are not cached)
    QList<int> getRecipeItemIDList(int group);
    QStringList getRecipeItemListDataCache(int language, int group);
    QString getRecipeDisplayNameDataCache(int language, int recipe, int group);
    int gerRecipeRowIDByRecipeID(const int &group, const int &recipe);
    int gerRecipeIDByRecipeRowID(const int &group, const int &row);
    bool isRecipeItemListExist(const int &group, const QStringList &names, int &position);

    // Values. The map stays the cache's; hold lock() while using it.
    ValueRows *getRecipeValueCacheMap(const int &group);
    bool getRecipeVariantList(const int &group, int recipe, QList<QVariant> &row);

    // Static data of the run-time form
    void initRecipeGroupStaticDataRuntime();
    void importRecipeStaticData(const QByteArray &bytes);
    void importRecipeFieldStaticData(int group);
    void initRecipeItemStaticData(const int &group);
    QByteArray exportRecipeGroupStaticData();
    QMap<int, QByteArray> exportRecipeFieldStaticData(const int &languageCount);
    QMap<int, QByteArray> exportRecipeItemStaticData(const int &languageCount);

    // Edits: groups
    void setRecipeGroupDataMapDataCache(const int &group, const int &index, QVariant value);
    void removeRecipeGroupDataCache(int group, int languageCount);

    // Edits: fields and field names
    void insertRecipeFieldDataCache(const int &group, const int &recipeTag, const int &field, const int &tagId);
    void updateRecipeFieldDataCache(const int &group, const int &field, const QString &column, const QVariant &value);
    void deleteRecipeFieldDataCache(int group, int field);
    void removeAllRecipeFieldDataCache(int group);
    void removeRecipeFieldDataCache(int group, int languageCount);
    void updateRecipeFieldDisplayNameDataCache(int language, const int &group, const int &field, const QString &name);
    void insertRecipeFieldDisplayNameDataCache(int language, const int &group, const int &field, const QString &name);
    void deleteRecipeFieldDisplayNameDataCache(const int &languageCount, const int &group, const int &field);
    void deleteAllRecipeFieldDisplayNameDataCache(const int &languageCount, const int &group);

    // Edits: recipes
    void insertRecipeItemDataCache(int group, int recipe, int languageCount, QByteArray &text);
    void updateRecipeItemDataCache(int group, int recipe, int languageCount, QByteArray &text);
    void updateRecipeItemDataCache(const int &group, const int &recipe, const int &language, const QString &name);
    void updateRecipeItemMapDataCache(int group, const QMap<int, QMap<int, QStringList>> &names, const QList<int> &ids);
    void removeRecipeItemDataCache(int group, int languageCount);
    void removeOneRecipeItemDataCache(int group, int recipe, int languageCount);

    // Edits: value rows
    void setRecipeVariantList(const int &group, const int &recipe, const QList<QVariant> &values);
    void updateRecipeValueTableDataCache(const int &group, const int &recipe, const QList<QVariant> &values);
    void updateRecipeValueTableDataCache(const int &group, const int &recipe, const int &start,
                                         const QList<QVariant> &values);
    void updateRecipeFieldValueDataCache(const int &group, const int &recipe, const int &position,
                                         const QVariant &value);
    // The cache takes the row; it stays the caller's when the group is not cached.
    bool insertRecipeValueTableRowDataCache(const int &group, const int &recipe, QList<QVariant> *row);
    void deleteRecipeValueTableRowDataCache(const int &group, const int &recipe);
    void deleteAllRecipeValueDataCache(const int &group);

    // Snapshots: a backup takes one, a recovery restores it (true) or
    // drops it (false); a recovery without a snapshot does nothing.
    void backupRecipeGroupDataCache();
    void recoveryRecipeGroupDataCache(bool restore);
    void backupRecipeItemDataCache();
    void recoveryRecipeItemDataCache(bool restore);
    void backupRecipeFieldDataCache();
    void recoveryRecipeFieldDataCache(bool restore);
    // Adds a group to the value snapshot; a group already in it keeps its first copy.
    void backupRecipeValueDataCache(const int &group);
    void backupAllRecipeValueDataCache();
    void recoveryRecipeValueDataCache(bool restore);

private:
    using Locker = std::lock_guard<std::recursive_mutex>;
    using NamesByGroup = QMap<int, QMap<int, QString>>;  // group -> id -> name

    struct GroupSnapshot
    {
        QList<int> ids;
        QMap<int, QMap<int, QVariant>> data;
        QMap<int, QMap<int, QString>> names;
    };
    struct RecipeSnapshot
    {
        QMap<int, QList<int>> ids;
        QMap<int, QMap<int, QStringList>> names;
    };
    struct FieldSnapshot
    {
        QMap<int, NamesByGroup> names;
        QMap<int, QMap<int, QMap<int, QVariant>>> data;
        QMap<int, QList<int>> ids;
    };

    QSqlDatabase connectionInThisThread(const QString &name, const QString &runtimePath);
    int languageOrCurrent(int language) const;
    bool fieldsCached(int group) const { return m_fieldIdLists.contains(group); }
    bool ensureRecipesLoaded(int group);
    // Value rows of `group`, or null.
    ValueRows *valueRows(int group) const;
    static void deleteRows(ValueRows *rows);
    static ValueRows *copyRows(const ValueRows &rows);

    QList<int> m_groupIdList;
    QMap<int, QMap<int, QVariant>> m_groupDataMap;
    QMap<int, QMap<int, QString>> m_groupNameMap;  // language -> group -> name
    std::optional<GroupSnapshot> m_groupSnapshot;

    QMap<int, QList<int>> m_recipeIdLists;
    QMap<int, QMap<int, QStringList>> m_recipeNameMap;  // language -> group -> names
    std::optional<RecipeSnapshot> m_recipeSnapshot;

    QMap<int, QList<int>> m_connectTagIdLists;
    QMap<int, QList<int>> m_connectTagTypeLists;
    QMap<int, NamesByGroup> m_fieldNameMap;  // language -> group -> field -> name
    QMap<int, QMap<int, QMap<int, QVariant>>> m_fieldDataMap;
    QMap<int, QList<int>> m_fieldIdLists;
    std::optional<FieldSnapshot> m_fieldSnapshot;

    QMap<int, ValueRows *> m_valueCache;
    QMap<int, ValueRows *> m_valueSnapshot;  // held while not empty

    QPointer<QSqlTableModel> m_groupTableModel;
    QString m_connectionName;
    QThread *const m_ownerThread;
    mutable std::recursive_mutex m_mutex;
};

#endif // RECIPEDATACACHE_H

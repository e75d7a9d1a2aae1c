#ifndef RECIPESERVICE_H
#define RECIPESERVICE_H

#include "ftpsupportinterface.h"
#include "i18nstringlite.h"
#include "recipedatacache.h"
#include "recipeserviceinterfaceforwidget.h"
#include "recipevaluetableschema.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <memory>

class QSqlTableModel;
class RecipeChangeListener;
class RecipeFileDialogs;
class RecipeTagManager;

// The one object through which the system reaches recipe data: the
// definitions (groups, fields, recipes and their names in every language),
// the value tables, the run-time recipe lists and the recipe texts. It owns
// the recipe data cache and keeps it in step with every statement it runs:
// a statement that fails, or an update that changes no row, leaves the
// cache as it was and answers false.
//
// The mode is fixed at start: the panel runtime (application property
// "wxr_env") works on the compiled "recipe.db" of the recipe folder, the
// editor on the project database under the project key. Without a recipe
// database the service exists but is not initialised (isInit()).
//
// The service is made once, on the GUI thread (the host starts it); a
// poll thread, macro runner or worker that asks before that gets null.
// Its operations may then be called from any thread: each runs its
// statement and the matching cache edit under the cache's lock, on the
// calling thread's own connection.
class RecipeService : public QObject, public RecipeServiceInterfaceForWidget, public FtpSupportInterface
{
    Q_OBJECT
    Q_INTERFACES(RecipeServiceInterfaceForWidget FtpSupportInterface)

public:
    // Lifecycle
    static RecipeService *instance();
    // The service once it has been made; never makes it.
    static RecipeService *existingInstance() { return s_instance; }
    static void drop();
    static bool isInit();
    static bool isDrop();
    ~RecipeService() override;

    void init();
    bool initRecipeData();
    QSqlDatabase getRecipeDatabase();
    RecipeDataCache *dataCache() const { return m_cache.get(); }
    // Told about value changes at run time (the recipe runtime); not owned.
    void setChangeListener(RecipeChangeListener *listener);

    // Passed on to the cache
    QList<int> getFieldIDList(int group);
    QList<int> getRecipeConnectTagIDList(const int &group);
    QList<int> getRecipeConnectTagDataTypeList(const int &group);
    QSqlTableModel *getRecipeValueTableModel(int group);
    QList<int> getRecipeGroupIDList() override;
    QMap<int, QMap<int, QVariant>> getRecipeGroupDataMapDataCache();
    QMap<int, QString> getRecipeGroupDisplayNameMapDataCache(int language) override;
    QString getRecipeGroupDisplayNameDataCache(int language, int group);
    QMap<int, QMap<int, QVariant>> getRecipeFieldDataMapDataCache(int group) override;
    QString getRecipeFieldDisplayNameDataCache(int language, int group, int field);
    QStringList getRecipeFieldDisplayNameListDataCache(int language, int group);
    QMap<int, QString> getRecipeFieldDisplayNameMapDataCache(int language, int group);
    void deleteRecipeFieldDisplayNameDataCache(const int &languageCount, const int &group, const int &field);
    QList<int> getRecipeItemIDList(int group) override;
    QStringList getRecipeItemListDataCache(int language, int group) override;
    int getRecipeIDByRecipeRowID(const int &group, const int &row);
    int getRecipeRowIDByRecipeID(const int &group, const int &recipe);
    void initRecipeItemDataCache();
    void backupRecipeGroupDataCache();
    void recoveryRecipeGroupDataCache(bool restore);
    void backupRecipeFieldDataCache();
    void recoveryRecipeFieldDataCache(bool restore);
    void backupRecipeItemDataCache();
    void recoveryRecipeItemDataCache(bool restore);
    void backupRecipeValueDataCache(const int &group);
    void backupAllRecipeValueDataCache();
    void recoveryRecipeValueDataCache(bool restore);
    QMap<QString, int> getRecipeOldDataVersion2();
    int getRecipeFieldNum(int group);
    int getRecipeItemNum(int group);
    QMap<QString, QString> outputfontMap(int languageCount, QFont font) override;

    // Values by group position, recipe row and field index, as raw bytes
    // (the widgets' and drivers' access; see RecipeServiceInterfaceForWidget).
    void getRecipeValue(int groupPosition, int firstRow, int firstField, QList<QByteArray> &values, int elementSize,
                        int fieldCount, int recipeCount) override;
    void setRecipeValue(int groupPosition, int row, int firstField, const QList<QByteArray> &values,
                        int count) override;

    // The value and recipe tables that follow a group's fields (RecipeValueTableSchema)
    QString getRecipeFieldSchemaString(int group, bool withType, bool unused = true);
    QString getOldFieldList(int group);
    bool createDynamicRecipeValueDataTable(QSqlDatabase &db, const int &group, QString &errorText);
    bool createDynamicRecipeValueDataTable(const int &group, QString &errorText);
    bool createRecipeValueTableIfNotExist(const QSqlDatabase &db, const int &group);
    bool createRecipeItemDataTable(QSqlDatabase &db, int group);
    bool createRecipeItemDataTable(int group);
    QStringList getRecipeTableNameList(const QSqlDatabase &db);

    // Definitions: groups
    bool insertRecipeGroupRow(int group, QByteArray &text);
    // `column` is a column name of recipeGroup chosen by the calling code.
    bool updateRecipeGroupData(int group, const QString &column, QVariant &value);
    bool deleteRecipeGroupRow(int group);
    void dropRecipeGroup(const int &group);
    void dropRecipeValueGroupTableModel(const int &group);
    void dropAllRecipeData(QSqlDatabase &db);
    // A recipe tag id not taken yet: 30000 for the first, then the highest plus one.
    int getUniqueMaxRcpTagID();

    // Definitions: fields
    bool insertRecipeFieldRow(const int &group, const int &recipeTag, const int &field, QByteArray &text,
                              const int &tagId);
    // `column` is a column name of Field_<g> chosen by the calling code.
    bool updateRecipeFieldRow(const int &group, const int &field, const QString &column, const QVariant &value);
    bool deleteFieldTableRow(int group, int field);
    bool deleteFieldTableAllRow(int group);
    QMap<int, QList<int>> getAllRcpFieldConnectedTags();
    QList<int> getRecipeTagIDs();
    Q_INVOKABLE bool isConsistentType(int rcpGrpRowID, int startIndex, int count);

    // Definitions: recipes
    bool appendRecipeItemEditor(int group, int recipe, QByteArray &text);
    bool updateRecipeItemEditor(int group, int recipe, QByteArray &text);
    bool deleteRecipeItemEditor(int group, int recipe);
    bool deleteRecipeItemsEditor(const int &group, const QList<int> &recipes);
    bool deleteAllRecipeItemEditor(int group);
    // "<base>_<n>" with n zero-filled to `width`, not among `names`.
    static QString getNewName(const QString &base, const QStringList &names, const int &width);

    // Definitions: block commands
    bool isCanBlockCommand(int group);
    bool saveNormalizeCommandsResult(const QSqlDatabase &db, int group, const QByteArray &result, const bool &has);
    void getNormalizeCommandsResult(const int &group, QByteArray &result);
    bool hasBlockCommands(const int &group);

    // Value tables
    QString constructInsertAllRecipeValueTableSQL(const int &group, const QList<int> &fields);
    QString constructUpdateRecipeValueTableSQL(const int &group, const int &recipe, const QList<int> &fields);
    bool updateRecipeValueBySQL(const int &group, const int &recipe, const int &firstField,
                                const QList<QVariant> &values, const QString &statement, bool pushObservers);
    bool updateRecipeValueTable(const int &group, const int &recipe, const QList<QVariant> &values,
                                const QList<int> &fields, bool pushObservers);
    bool updateRecipeFieldValue(const int &group, const int &recipe, const int &field, const QVariant &value,
                                bool pushObservers);
    bool getRecipeVariantList(const int &group, int recipe, QList<QVariant> &values);
    bool getRecipeFieldValue(const int &group, const int &recipe, const int &field, QVariant &value);
    // The cache's live map of the group; hold dataCache()->lock() while using it.
    RecipeDataCache::ValueRows *getRecipeValueCacheMap(const int &group, const bool &loadAll);
    bool appendRecipeValueTableRow(const int &group, int recipe, bool reload, bool pushObservers);
    bool insertRecipeValueTableRowForRuntimeRecipeManagement(const int &group, int position, bool reload);
    bool deleteRecipeValueTableRow(const int &group, int recipe);
    bool deleteRecipeValueTableRows(const int &group, const QList<int> &recipes);
    bool deleteAllRecipeValue(const int &group);
    bool copyRecipeValueRuntime(const int &source, const int &target);

    // Run-time recipe lists (the recipe blob of rcp_item_field_setting)
    bool updateRecipeItemRuntime(const int &group, const int &recipe, const int &language, const QString &name);
    bool appendRecipeItemRuntime(const int &group, const int &recipe, const QString &name);
    bool updateRecipeItemMapRuntime(const int &group, const QMap<int, QStringList> &names, const bool &append);
    bool insertRecipeItemRuntime(const int &group, int &position, const QList<int> &ids, const QString &name);
    bool copyRecipeItemRuntime(const int &source, const int &target);
    bool deleteRecipeItemRuntime(int group, int recipe);
    bool deleteRecipeItemsRuntime(int group, const QList<int> &recipes);
    bool deleteAllRecipeItemRuntime(int group);
    void setRecipeRowTagMap(QMap<int, QString> &names, QMap<int, int> &connections);
    void modifyRecipeRowTagMap(const QMap<int, QString> &names, const QMap<int, int> &connections);

    // Recipe tags: the manager (made on first use) and the registration of
    // its maps with the tag database; the stored map of the run-time file.
    RecipeTagManager *recipeTagManager();
    void setRecipeTagsMap();
    QByteArray getRecipeTagMapStaticData();

    // The run-time "recipe.db" made from this (editing) database at compile
    // time: the value tables, rcp_ver and recipeRowTagMap, plus the static
    // data of groups, fields, recipes and recipe tags.
    bool outputRecipeDataToFile(const QSqlDatabase &db, QString &errorText, const QString &fileName);

    // A group's recipes to and from a UTF-16 tab-separated text file that
    // the file dialogs name. Language -1 is the current language.
    bool exportData(const int &group, const QList<int> &recipes, int language);
    bool importData(int languageCount, int group, QString &message, int language, bool refresh);
    // Where files are asked for; the default offers the storage's export
    // folder. Not owned; null restores the default.
    void setFileDialogs(RecipeFileDialogs *dialogs);
    // FtpSupportInterface: the folder the export writes into, which the FTP
    // server publishes as its recipe folder.
    QString getExportPath() override;

    // Recipe texts (editing mode)
    void setAllRecipeI18NStringIDList();
    QVector<int> getI18nStringIds();
    I18nStringLite getI18nString(int id);
    void setI18nString(int id, int language, QString &text);
    void saveI18nString(int id);
    int insertNewRecipeI18NString(QStringList strings, QByteArray &text);
    int insertNewRecipeI18NString(QString name, int languageCount, bool allLanguages, QByteArray &text);
    bool getRecipeItemI18nString(const int &group, const int &recipe, I18nStringLite &text);

private:
    RecipeService();

    bool isRuntime() const { return m_runtime; }
    RecipeFileDialogs &fileDialogs();
    // The bound tag's bytes of zero: zero bytes of the tag's length for text.
    QByteArray zeroBytes(int tagId);
    // Writes the group's recipe blob; true only when a row was changed.
    bool writeRecipeBlob(int group, const QMap<int, QMap<int, QStringList>> &names, const QList<int> &ids);
    bool writeItemSetting(int group, const QByteArray &setting);
    // The group's names per language and its ids, as the cache holds them.
    void currentRecipeList(int group, QMap<int, QStringList> &names, QList<int> &ids);
    void notifyChange(int group, int recipe, int field, const QVariant &value, bool pushObservers);

    QList<I18nStringLite> m_texts;
    std::unique_ptr<RecipeDataCache> m_cache;
    RecipeValueTableSchema m_schema;
    RecipeChangeListener *m_listener = nullptr;
    RecipeTagManager *m_tagManager = nullptr;
    RecipeFileDialogs *m_fileDialogs = nullptr;
    bool m_runtime = false;

    static std::atomic<RecipeService *> s_instance;
    static std::atomic<bool> s_isInit;
    static std::atomic<bool> s_isDrop;
};

#endif // RECIPESERVICE_H

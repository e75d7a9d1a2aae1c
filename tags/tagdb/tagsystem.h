#ifndef TAGSYSTEM_H
#define TAGSYSTEM_H

#include "kglobalnames.h"
#include "systemtagids.h"
#include "systemtagiteminformation.h"
#include "tagcachetable.h"
#include "tagvaluecodec.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

namespace label {
class LabelInterface;
}

inline const QString CUSTOM_TAG_TABLE = QStringLiteral("custom_tag_table");
// Names no table that the tag database reads or writes; kept for its users.
inline const QString SYSTEM_TAG_TABLE = QStringLiteral("system_tag_table");

// The tag database of one project: user tags in the project's custom tag
// table, the built-in system tags (ids 20000 to 21000, names "S>...") and the
// recipe tags the recipe service hands over (ids 30000 to 60000, "R>...").
// It turns ids into names and attributes and converts tag values between raw
// bytes and typed values. In the panel runtime it keeps the whole tag table
// in memory, so that lookups from the screens and the poll threads need no SQL.
//
// One instance per project key, which also names the project's SQL
// connection; instance(QString) and drop() belong to start-up and shut-down
// in the GUI thread. Lookups and conversions may be called from any thread:
// SQL from worker threads runs on a connection of their own, and the cache
// and maps are read under one non-recursive mutex that is never held while
// another locked operation runs.
class TagSystem : public QObject
{
    Q_OBJECT

public:
    ~TagSystem() override;

    // Instances and connections
    static TagSystem *instance(const QString &key);
    static TagSystem *instance();
    static void drop();

    bool init(const QString &key);
    bool createDatabaseConnection(const QString &fileName);
    void initializeTagDatabase(const QString &path);
    void createCustomTable();
    void closeDatabase();
    QSqlDatabase database() const;

    // The custom tag table
    void settingTagTableColumns(QStringList &names, QStringList &types) const;
    int getCustomTagTableAddressColumn() const;
    static QString customTagTableName();

    // Id ranges and name kinds
    static bool isSystemID(int id);
    static bool isRecipeID(int id);
    static bool isNotNormalTag(int id);
    static bool isSystemTag(const QString &name);
    static bool isRecipeTag(const QString &name);

    // Names and ids
    void refreshTagNames();
    QStringList getTagNames() const;
    QStringList getTagNameList(int linkId) const;
    QStringList getInternalTagNames() const;
    QList<int> getTagIDList() const;
    QList<int> getTagIDList(int linkId) const;
    QList<int> stationList(int linkId) const;
    QList<int> getAllLinkID() const;
    QList<int> getAllEnabledLinkID() const;
    QString getLinkName(int linkId) const;
    QString getTagNameById(int id) const;
    int getIdByTagName(const QString &name) const;
    bool isNewTag(const QString &name) const;
    bool isValidTagID(int id) const;
    int getRecipeConnectedID(int id) const;
    void setRecipeTags(const QMap<int, QString> &names, const QMap<int, int> &links);
    void setRecipeRowTags(const QMap<int, QString> &names, const QMap<int, int> &links);
    QString getAddressByID(int id) const;
    int getIntValueByID(int id, const QString &column) const;

    // The tag cache of the panel runtime
    void initCatchTable();

    // System tags
    void initSystemTags();
    const QMap<int, SystemTagItemInformation> &systemTags() const { return m_systemTags; }
    int getSystemTagType(int id) const;
    int getSystemTagDataType(int id) const;
    bool isControlSystemTag(int id) const;
    // The scale of a system tag: the length of a text tag, else 1.
    static int systemTagScale(int id);
    int numControlSystemTag() const { return m_controlSystemTagCount; }
    int numInforSystemTag() const { return m_informationSystemTagCount; }

    // Data types and attributes
    static QStringList dataTypeList();
    static QStringList accessModeList();
    static QString datatypeString(int type);
    static int getDataSizeByType(int type);
    int getDataTypeByID(int id) const;
    int getDataSizeByID(int id) const;
    bool isAsciiType(int id) const;
    int getScaleByID(int id) const;
    int getAccessModeByID(int id) const;
    int getAdditionByID(int id) const;
    int getDefaultValueByID(int id) const;
    int getScanTimeByID(int id) const;

    // Bytes and values
    void byteArray2Var(int id, const QByteArray &bytes, QVariant &value) const;
    QVariant byteArrayToVarThreadSafe(int id, QByteArray bytes) const;
    void var2ByteArray(int id, const QVariant &value, QByteArray &bytes) const;
    QByteArray varToByteArrayThreadSafe(int id, const QVariant &value) const;
    static int QByteArrayToInt(const QByteArray &bytes);
    static unsigned int QByteArrayToUInt(const QByteArray &bytes);
    static QString byteArrayToString(const QByteArray &bytes);

    // Device commands. The dictionary operations (getLable and the ones that
    // use it) take no lock of the tag database: a dictionary guards itself.
    // `ok` is false for a user id without a tag; system and recipe ids
    // always answer, with the default command ("S>NULL") when unknown.
    CommunicatorCommand getCommunicatorCommandByIndex(int id, bool &ok) const;
    static int getCommunicatorCommandDataType(int tagType);
    // The device command of a user tag of that data type at that address.
    static CommunicatorCommand userTagCommand(int tagDataType, const QString &address, int scale, int scanTime);
    int getCommunicatorID(int id) const;
    int getLinkID(int id) const { return getCommunicatorID(id); }
    int getCommunicatorID(QObject *object, const QString &property) const;
    int getLinkID(QObject *object, const QString &property) const { return getCommunicatorID(object, property); }
    static QString getStationID(const QString &address);
    static QString normalizedAddress(const QString &address);
    bool isBitType(int id) const;
    bool isReadOnce(int id) const;
    bool isValidStationID(int id, int station) const;
    label::LabelInterface *getLable(int linkId) const;
    QString getPrefixSymbol(int id) const;
    QList<CommunicatorCommand> getContinuousCommand(int id, int count) const;
    QList<CommunicatorCommand> getContinuousCommandwithCap(int id, int count, int step, bool checkRange) const;
    // The run of `count` elements from the tag's address in blocks the
    // device reads in one request; false, `blocks` untouched, when the run
    // cannot be made or the type's block holds no element of the command.
    bool creatBlockCommand(int id, int count, QList<CommunicatorCommand> &blocks) const;
    QList<int> getTagIDsByAddress(int linkId, const QString &address) const;

    // Editing the tag table and searching tag names (editor, GUI thread).
    // Changes reload the tag-name list; the tag cache never sees them.
    bool addTag(const QString &name, const QString &address, int linkId, int dataType, int scale);
    bool modifyTag(const QString &name, const QString &address, int linkId, int dataType, int scale);
    void addDafaultTag(const QString &name);
    void setTagNameById(const QString &name, int id);
    QList<int> addTags(int id, const QPair<QString, CommunicatorCommand> &pattern, int count);
    QList<int> addTags(int id, int count);
    QStringList getSimilarTagNames(const QString &text) const;
    QStringList getInternalSimilarTagNames(const QString &text) const;
    QList<int> findSimilarTagName(const QString &text) const;
    static bool isStringSimilar(const QString &a, const QString &b, float threshold, int n,
                                Qt::CaseSensitivity cs);

    // Ranges and number texts
    void getMaxMinValue(int id, QVariant &max, QVariant &min) const;
    bool isInTheRange(const int &id, const QVariant &value) const;
    qlonglong toLongLongByBaseSystemString(const int &id, const QString &text, bool &ok, const int &base,
                                           bool &notNumber) const;
    QString toBaseSystemStringFromLongLong(const int &id, const qlonglong &value, const int &base) const;
    static QString getValueTextWithShiftDecimalPoint(const QVariant &value, const int &digits, const int &decimals,
                                                     const bool &leadingZeros);

private:
    TagSystem();

    bool hasCache() const { return m_cacheLoaded; }
    // The cached row of a user id; an empty item when the cache lacks it.
    TagCacheDataItem cachedItem(int id) const;
    // Recipe names and connected ids, read under the tag mutex.
    QString recipeTagName(int id) const;
    // A recipe tag followed through its links, which may pass further
    // recipe tags, to the tag that holds its value.
    struct RecipeLink
    {
        QString name;  // the recipe tag's own name; empty when it is unknown
        int valueTagId = 0;  // 0 when the links end at an unknown recipe tag
        bool throughField = false;  // a recipe field tag lies on the way
    };
    RecipeLink followRecipeLinks(int id) const;
    // The connected tag's command under the recipe tag's name.
    CommunicatorCommand recipeCommand(int id) const;
    // The command of a user id, read with the tag mutex held.
    bool cachedCommand(int id, CommunicatorCommand &command) const;
    bool storedCommand(int id, CommunicatorCommand &command) const;
    // The command of a tag and the dictionary of its link; null when either
    // is missing (`missingMessage`, when given, goes to the debug log).
    label::LabelInterface *dictionaryOf(int id, CommunicatorCommand &command, const char *missingMessage) const;
    QList<int> intList(const QString &statement) const;
    QStringList textList(const QString &statement) const;

    QStringList m_columnNames;
    QStringList m_columnTypes;
    QStringList m_tagNames;
    QSqlDatabase m_database;
    QMap<int, SystemTagItemInformation> m_systemTags;
    QMap<int, QString> m_recipeTagNames;
    QMap<int, int> m_recipeTagLinks;
    QMap<int, QString> m_recipeRowTagNames;
    QMap<int, int> m_recipeRowTagLinks;
    int m_controlSystemTagCount = 0;
    int m_informationSystemTagCount = 0;
    TagCacheTable m_cache;
    QHash<QString, int> m_cacheIdsByName;
    mutable QMutex m_tagMutex;
    bool m_cacheLoaded = false;
};

#endif // TAGSYSTEM_H

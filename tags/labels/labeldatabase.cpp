/*
 * Turns rows of two SQLite files into one in-memory dictionary per model and keeps these in
 * process-wide maps. A request takes the lock, looks in the map and, on a miss, opens a
 * connection, finds the model's table_index row, reads the two tables it names and fills a
 * LabelLoader. The setup functions write the index row first and then the usage map, under the
 * same lock. readLabelFile goes past both lock and maps and gives its result away, whereas
 * pointers from the create functions still belong to the maps.
 */
#include "labeldatabase.h"

#include "apppaths.h"
#include "commandinformationtalbe.h"
#include "dynamiclabelcreatorfactory.h"
#include "labelloader.h"
#include "threadsqlconnection.h"

#include <QDebug>
#include <QDir>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace label {

namespace {

using LabelMap = QMap<QString, LabelInterface *>;

// The caches and the usage map, shared by every thread under one lock.
struct LabelCaches
{
    // Not recursive: code that already holds it has to call loadLabel, since createLabel or
    // createCustomLabel would lock again and hang.
    QMutex mutex;
    // Both label maps own their dictionaries; freeOne and freeAll delete them.
    LabelMap g_label_map;
    LabelMap g_custom_label_map;
    // True when the model's index row in the user database names both tables; a model without an
    // entry counts as false.
    QMap<QString, bool> g_use_custom_label_map;
    // Tells a usage map that was never read from one that is merely empty.
    bool customloaded = false;
};

LabelCaches &caches()
{
    // Built on first use, which the language makes thread-safe, so the caches do not depend on the
    // order of static initialisation.
    static LabelCaches instance;
    return instance;
}

const char createTableIndex[] = "CREATE TABLE table_index(name TEXT, general_table TEXT, device_table TEXT)";

// The columns a types table must have for its rows to become address types.
const char *const requiredTypeColumns[] = {
    "pattern", "type", "start", "end", "address_group_index", "description",
    "prefix_symbol", "data_size", "catch_table", "multiple_rule", "base", "blocksize",
};

// Table names come from data (the index rows, model names): always quoted.
QString quotedIdentifier(const QString &name)
{
    // SQL cannot bind a table name as a parameter, so it has to go into the statement text. A
    // quote inside the name is doubled: a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString customTableName(const QString &model, const char *suffix)
{
    // "S5 AS511" with the suffix "_types_table" gives S5_AS511_types_table.
    QString name = model;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + QLatin1String(suffix);
}

bool openDictionaryDatabase(const char *connectionName, QSqlDatabase &db)
{
    // A handle that is already open is taken as it is, whatever file it belongs to.
    if (db.isOpen())
        return true;
    QDir dir(AppPaths::applicationDir());
    dir.cd(QStringLiteral("database"));
    const QString path = dir.absoluteFilePath(QLatin1String(connectionName));

    // Qt allows a connection to be used just in the thread that created it, hence a name per
    // thread.
    const QString name = ThreadSqlConnection::nameForCurrentThread(QLatin1String(connectionName));
    // The false keeps Qt from opening a registered connection before its path is set below.
    db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                      : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // A file name takes effect at the next open, so a connection that is still open has to be
    // closed first.
    db.close();
    db.setDatabaseName(path);
    if (!db.open()) {
        qDebug().noquote() << QStringLiteral("Can't open label database %1").arg(path);
        return false;
    }
    return true;
}

// One use of a dictionary database by the calling thread: closed afterwards,
// and the user database's connection dropped.
class DictionaryConnection
{
public:
    enum Kind { Delivered, Custom };

    // The create functions fill m_db while m_open is being initialised. A failed open leaves the
    // object usable, but isOpen() has to be asked before any query.
    explicit DictionaryConnection(Kind kind)
        : m_kind(kind)
        , m_open(kind == Delivered ? createDatabaseConnection(m_db) : createCustomDatabaseConnection(m_db))
    {
    }

    ~DictionaryConnection()
    {
        m_db.close();
        if (m_kind == Custom) {
            // Qt wants no handle left on a connection when it is removed, so the member lets go
            // first. Queries on it must be gone too: declare them after this object, so that they
            // are destroyed before it.
            m_db = QSqlDatabase();
            removeCustomLabelDatabase();
        } else {
            removeLabelDatabase();
        }
    }

    DictionaryConnection(const DictionaryConnection &) = delete;
    DictionaryConnection &operator=(const DictionaryConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase &database() { return m_db; }

private:
    Kind m_kind;
    // Has to stay declared before m_open: members are initialised in declaration order, and the
    // initialiser of m_open opens this one.
    QSqlDatabase m_db;
    bool m_open;
};

bool hasColumns(const QSqlRecord &record)
{
    // One missing column refuses the whole table. Otherwise its values would read as 0 or as empty
    // text and give wrong address types without a sign.
    for (const char *column : requiredTypeColumns) {
        if (record.indexOf(QLatin1String(column)) == -1)
            return false;
    }
    return true;
}

// The model's general table: the last row's block limits count.
void readBlockSizes(QSqlDatabase &db, const QString &table, LabelLoader &loader)
{
    QSqlQuery query(db);
    // A failed read is logged and leaves the loader's limits as they were; the dictionary is still
    // built.
    if (!query.exec(QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(table)))) {
        qDebug().noquote() << "Can't read general table" << table << ":" << query.lastError().text();
        return;
    }
    // Either column may be absent; its index is then -1 and that limit is not touched.
    const int blockSize = query.record().indexOf(QStringLiteral("block_size"));
    const int bitBlockSize = query.record().indexOf(QStringLiteral("bit_block_size"));
    while (query.next()) {
        if (blockSize != -1)
            loader.setMaxBlockSize(query.value(blockSize).toInt());
        if (bitBlockSize != -1)
            loader.setMaxBitBlockSize(query.value(bitBlockSize).toInt());
    }
}

// The model's types table, one address type per row in row order.
CommandInformationTalbe readAddressTypes(QSqlDatabase &db, const QString &table)
{
    // Both failures below return this empty table, so the model gets a dictionary without address
    // types from the table, not a load error.
    CommandInformationTalbe types;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(table)))) {
        qDebug().noquote() << "Can't read types table" << table << ":" << query.lastError().text();
        return types;
    }
    if (!hasColumns(query.record())) {
        qDebug().noquote() << "Types table" << table << "lacks address type columns";
        return types;
    }
    // Optional, unlike the required columns: the tables made by setupCustomLabel do not have it,
    // and their rows count as "N".
    const bool hasContinue = query.record().indexOf(QStringLiteral("continue")) != -1;
    // A row's position becomes its type index, so leaving out a row would shift the index of the
    // rows after it.
    while (query.next()) {
        const auto value = [&query](const char *column) { return query.value(QLatin1String(column)); };
        // NULL cells read as 0 or empty text, and a negative blocksize such as -1 is raised to 0.
        types.addCommandFormatter(CommandFormatter(
            value("pattern").toString(), value("type").toInt(), value("address_group_index").toInt(),
            value("description").toString(), value("prefix_symbol").toString(), value("start").toString(),
            value("end").toString(), static_cast<unsigned int>(value("data_size").toInt()),
            value("multiple_rule").toString(), value("catch_table").toString(), value("base").toInt(),
            qMax(0, value("blocksize").toInt()),
            hasContinue ? value("continue").toString() : QStringLiteral("N")));
    }
    return types;
}

// Reads the model's dictionary from an open dictionary database.
LabelInterface *readLabel(const QString &model, QSqlDatabase &db, QString &error)
{
    const QString statement = QStringLiteral("SELECT * FROM table_index WHERE name = ?");
    QSqlQuery query(db);
    query.prepare(statement);
    query.addBindValue(model);
    if (!query.exec()) {
        error = QStringLiteral("Error (%1): %2").arg(query.lastError().text(), statement);
        return nullptr;
    }
    const int generalColumn = query.record().indexOf(QStringLiteral("general_table"));
    const int typesColumn = query.record().indexOf(QStringLiteral("device_table"));
    bool found = false;
    QString generalTable;
    QString typesTable;
    // Should several rows carry the same name, the last one decides.
    while (query.next()) {
        found = true;
        if (generalColumn != -1)
            generalTable = query.value(generalColumn).toString();
        if (typesColumn != -1)
            typesTable = query.value(typesColumn).toString();
    }
    if (!found) {
        error = QStringLiteral("Cant found driver table in label.");
        return nullptr;
    }

    // From here on nothing sets `error`: a model with an index row gets a loader even if its
    // tables cannot be read.
    auto *loader = new LabelLoader;
    readBlockSizes(db, generalTable, *loader);
    loader->setDeviceTypesTable(readAddressTypes(db, typesTable));
    loader->setDynamicCreator(DynamicLabelCreatorFactory::getDynamicCreator(model));
    return loader;
}

// The caller must hold the lock. A hit needs no database access, and on a miss the dictionary
// outlives the connection because readLabel copies the rows into it and passes it no database
// handle.
LabelInterface *loadLabel(LabelMap &cache, DictionaryConnection::Kind kind, const QString &model,
                          QString &error)
{
    // value() gives null for an unknown model, and null is never stored, so one lookup is enough.
    if (LabelInterface *cached = cache.value(model))
        return cached;
    DictionaryConnection connection(kind);
    if (!connection.isOpen()) {
        error = QStringLiteral("Can't create connection.");
        return nullptr;
    }
    LabelInterface *label = readLabel(model, connection.database(), error);
    if (label)
        cache.insert(model, label);
    return label;
}

void freeAll(LabelMap &cache)
{
    // qDeleteAll leaves the dead pointers in the map, so the clear has to follow.
    qDeleteAll(cache);
    cache.clear();
}

void freeOne(LabelMap &cache, const QString &model)
{
    // take() gives null for a model that is not cached, and deleting null does nothing.
    delete cache.take(model);
}

// Logs the failure and returns false, so that a setup step can report and leave in one statement.
bool setupFailed(const char *operation, const QString &detail)
{
    qDebug().noquote() << operation << detail;
    return false;
}

} // namespace

LabelInterface *createLabel(const QString &model, QString &error)
{
    // Held during the whole load, so two threads asking for the same model load it once and get
    // the same object.
    QMutexLocker locker(&caches().mutex);
    return loadLabel(caches().g_label_map, DictionaryConnection::Delivered, model, error);
}

std::unique_ptr<LabelInterface> readLabelFile(const QString &path, const QString &model, QString &error)
{
    // A fresh connection name per call keeps simultaneous reads, even of the same file, apart.
    static QAtomicInt serial;
    const QString name = QStringLiteral("label_file_%1").arg(serial.fetchAndAddRelaxed(1));
    std::unique_ptr<LabelInterface> label;
    {
        // The inner block ends the life of the handle before removeDatabase drops the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only also means that SQLite does not create a missing file: the open fails and
        // `error` is set.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            label.reset(readLabel(model, db, error));
        else
            error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return label;
}

LabelInterface *createCustomLabel(const QString &model, QString &error)
{
    // The usage map is not asked here; whether the custom dictionary applies is for the caller to
    // find out with useCustomLabel.
    QMutexLocker locker(&caches().mutex);
    return loadLabel(caches().g_custom_label_map, DictionaryConnection::Custom, model, error);
}

bool useCustomLabel(const QString &model)
{
    LabelCaches &c = caches();
    QMutexLocker locker(&c.mutex);
    if (!c.customloaded) {
        // A failed first read is not retried: the models then use their
        // delivered dictionaries.
        c.customloaded = true;
        DictionaryConnection connection(DictionaryConnection::Custom);
        QSqlQuery query(connection.database());
        if (connection.isOpen()
            && query.exec(QStringLiteral("SELECT name, general_table, device_table FROM table_index"))) {
            while (query.next()) {
                // Both names have to be filled in. setupDefaultLabel empties them, so a row with
                // two empty names reads as false.
                c.g_use_custom_label_map.insert(query.value(0).toString(),
                                                !query.value(1).toString().isEmpty()
                                                    && !query.value(2).toString().isEmpty());
            }
        }
    }
    return c.g_use_custom_label_map.value(model, false);
}

// Creates what is missing and keeps existing tables with their rows. The steps are separate
// statements, not one transaction; the index row comes last, so a failure before it leaves the
// model's choice of dictionary unchanged.
bool setupCustomLabel(const QString &model)
{
    LabelCaches &c = caches();
    QMutexLocker locker(&c.mutex);
    DictionaryConnection connection(DictionaryConnection::Custom);
    if (!connection.isOpen())
        return setupFailed("setupCustomLabel: can't open the user label database", model);
    QSqlDatabase &db = connection.database();
    const QString generalTable = customTableName(model, "_general_table");
    const QString typesTable = customTableName(model, "_types_table");
    const QStringList tables = db.tables();
    QSqlQuery query(db);

    if (!tables.contains(generalTable)) {
        if (!query.exec(QStringLiteral("CREATE TABLE %1(driver_name TEXT, block_size NUMBER, "
                                           "bit_block_size NUMBER, support_actions TEXT)")
                                .arg(quotedIdentifier(generalTable))))
            return setupFailed("setupCustomLabel: create general table", query.lastError().text());
        QString error;
        // Goes through loadLabel because the lock is already held. The delivered file is opened on
        // a connection of its own, next to the user database's.
        LabelInterface *delivered = loadLabel(c.g_label_map, DictionaryConnection::Delivered, model, error);
        if (!delivered)
            return setupFailed("setupCustomLabel: no delivered dictionary", error);
        query.prepare(QStringLiteral("INSERT INTO %1(driver_name, block_size, bit_block_size, support_actions) "
                                     "VALUES (?, ?, ?, ?)")
                          .arg(quotedIdentifier(generalTable)));
        query.addBindValue(model);
        // Bound as text, but SQLite converts it for a NUMBER column: "64" is stored as 64.
        query.addBindValue(QString::number(delivered->getBlockCommandMaxSize()));
        query.addBindValue(QString::number(delivered->getBitCommandMaxSize()));
        query.addBindValue(QStringLiteral(""));
        if (!query.exec())
            return setupFailed("setupCustomLabel: insert general row", query.lastError().text());
    }

    // These columns have to cover requiredTypeColumns, or readAddressTypes would refuse the table.
    if (!tables.contains(typesTable)
        && !query.exec(QStringLiteral("CREATE TABLE %1(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, "
                                          "address_group_index NUMBER, description TEXT, prefix_symbol TEXT, "
                                          "data_size NUMBER, catch_table TEXT, multiple_rule TEXT, base NUMBER, "
                                          "blocksize NUMBER, label_index NUMBER)")
                               .arg(quotedIdentifier(typesTable))))
        return setupFailed("setupCustomLabel: create types table", query.lastError().text());

    // table_index has no unique key on the name, so a plain INSERT would add a second row for a
    // model that already has one.
    query.prepare(QStringLiteral("SELECT name FROM table_index WHERE name = ?"));
    query.addBindValue(model);
    if (!query.exec())
        return setupFailed("setupCustomLabel: look up index row", query.lastError().text());
    const bool hasRow = query.next();
    // Ends the SELECT before the same query object prepares the write; its answer is already kept
    // in hasRow.
    query.finish();
    if (hasRow) {
        query.prepare(QStringLiteral("UPDATE table_index SET general_table = ?, device_table = ? WHERE name = ?"));
        query.addBindValue(generalTable);
        query.addBindValue(typesTable);
        query.addBindValue(model);
    } else {
        query.prepare(QStringLiteral("INSERT INTO table_index(name, general_table, device_table) VALUES (?, ?, ?)"));
        query.addBindValue(model);
        query.addBindValue(generalTable);
        query.addBindValue(typesTable);
    }
    if (!query.exec())
        return setupFailed("setupCustomLabel: write index row", query.lastError().text());

    // Changed after the file, so that the map does not promise what was not written. A custom
    // dictionary cached earlier is not reloaded; that takes freeCustomLabel.
    c.g_use_custom_label_map.insert(model, true);
    return true;
}

bool setupDefaultLabel(const QString &model)
{
    LabelCaches &c = caches();
    QMutexLocker locker(&c.mutex);
    DictionaryConnection connection(DictionaryConnection::Custom);
    if (!connection.isOpen())
        return setupFailed("setupDefaultLabel: can't open the user label database", model);
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral("UPDATE table_index SET general_table = ?, device_table = ? WHERE name = ?"));
    // The row stays and just loses its table names, which useCustomLabel reads as false. For a
    // model without a row the UPDATE changes nothing and still succeeds.
    query.addBindValue(QStringLiteral(""));
    query.addBindValue(QStringLiteral(""));
    query.addBindValue(model);
    if (!query.exec())
        return setupFailed("setupDefaultLabel: clear index row", query.lastError().text());
    c.g_use_custom_label_map.insert(model, false);
    return true;
}

// Pointers that createLabel gave out for the model are invalid afterwards; the next request reads
// the database again.
void freeLabel(const QString &model)
{
    QMutexLocker locker(&caches().mutex);
    freeOne(caches().g_label_map, model);
}

void freeLabels()
{
    QMutexLocker locker(&caches().mutex);
    freeAll(caches().g_label_map);
}

// As with freeLabel, users of the pointer must be done with it. Edited custom tables show up in
// createCustomLabel after this call.
void freeCustomLabel(const QString &model)
{
    QMutexLocker locker(&caches().mutex);
    freeOne(caches().g_custom_label_map, model);
}

void freeCustomLabels()
{
    QMutexLocker locker(&caches().mutex);
    freeAll(caches().g_custom_label_map);
}

bool createDatabaseConnection(QSqlDatabase &db)
{
    // The constant is both the file name and the base of the connection name.
    return openDictionaryDatabase(LABEL_DATABASE_NAME, db);
}

bool createCustomDatabaseConnection(QSqlDatabase &db)
{
    if (!openDictionaryDatabase(CUSTOM_LABEL_DATABASE_NAME, db))
        return false;
    // SQLite opens a missing file as a new, empty database, so the first use arrives here without
    // the index table.
    if (db.tables().contains(QStringLiteral("table_index")))
        return true;
    QSqlQuery query(db);
    if (query.exec(QLatin1String(createTableIndex)))
        return true;
    qDebug().noquote() << "Can't create table_index in the user label database:" << query.lastError().text();
    // Finishes the statement before closing the connection it runs on. The caller gets `db` closed
    // together with the false.
    query.finish();
    db.close();
    return false;
}

// Does nothing, so the connection closed by DictionaryConnection stays registered and
// openDictionaryDatabase finds it again by name.
void removeLabelDatabase()
{
}

// Call it with no handle or query left on this connection. It reaches the calling thread's
// connection alone.
void removeCustomLabelDatabase()
{
    QSqlDatabase::removeDatabase(
        ThreadSqlConnection::nameForCurrentThread(QLatin1String(CUSTOM_LABEL_DATABASE_NAME)));
}

} // namespace label

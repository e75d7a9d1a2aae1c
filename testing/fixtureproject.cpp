/*
 * Builds an application folder from a JSON description: SQLite databases, settings streams and the
 * files of the other fixture writers. Description files are read with their placeholders replaced,
 * merged from left to right into one object and handed to build(). That creates the folders, then
 * the project database, and then the optional parts whose keys are present. Security and reserve
 * data go into the same project database later, each over a connection of its own, so the order of
 * the steps matters. The first failing step ends the build with its message in the caller's error
 * string, and what earlier steps wrote stays in the folder.
 */
#include "fixtureproject.h"

#include "applicationdirscope.h"
#include "fixtureaddresses.h"
#include "fixtureblocks.h"
#include "fixturedataloggers.h"
#include "fixturerecipes.h"
#include "fixturemacros.h"
#include "fixturescreens.h"
#include "fixturealarms.h"
#include "fixturepdfviewer.h"
#include "fixtureserialinput.h"
#include "fixtureschedules.h"
#include "fixtureftp.h"
#include "fixturemodbusrtuslave.h"
#include "fixturemodbusserver.h"
#include "fixturetriggers.h"
#include "fixtureanimations.h"
#include "fixturerestapi.h"

#include "abstracti18nengine.h"
#include "kdatastream.h"
#include "kglobalpath.h"
#include "passworddigest.h"
#include "reservedataservice.h"
#include "securitytables.h"
#include "securitywords.h"
#include "systemvariablesettings.h"
#include "tagsystem.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// The tag table exactly as the tag database creates it.
const char createCustomTagTable[] =
    "CREATE TABLE if not exists custom_tag_table ( id INTEGER PRIMARY KEY,name STRING,access NUMBER,"
    "connector_id NUMBER,data_type NUMBER,address STRING,scan_time NUMBER,scale NUMBER,addition NUMBER,"
    "default_value NUMBER,user_log NUMBER, user_log_comment STRING );";

// Unlike the tag table this one has no primary key, so SQLite takes two links with the same id
// without complaint. A duplicate tag id, in contrast, fails the insert and with it the build.
const char createLinkTable[] =
    "CREATE TABLE LINK (LINKID INTEGER, DISPLAYNAME TEXT, HMIPORT INTEGER, DRIVER TEXT, RSXXX INTEGER,"
    " BAUDRATE INTEGER, DATABIT INTEGER, STOPBIT INTEGER, PARITY INTEGER, HMI_STATION_ID INTEGER,"
    " UPDATE_INTERVAL INTEGER, ENABLED INTEGER, PLC_MODEL TEXT)";

// IP and PORT may be NULL; nodeColumns() writes NULL there when the description gives no address.
const char createNodeTable[] =
    "CREATE TABLE NODE (NODEID INTEGER, LINKID INTEGER, STATIONID INTEGER, TIMEOUT INTEGER, RETRY INTEGER,"
    " CMDDELAY INTEGER, ISDEFAULT INTEGER, IP TEXT, PORT INTEGER, DISPLAYNAME TEXT, ENABLED INTEGER)";

const char createSublinkStatusTable[] =
    "CREATE TABLE SUBLINK_STATUS (NodeID INTEGER, LINKID INTEGER, StationID INTEGER, TagID INTEGER,"
    " RetryTagID INTEGER, TimeoutTagID INTEGER, ConnectTagID INTEGER, DisconnectTagID INTEGER,"
    " AutoDisconnect INTEGER, DisconnectAutoReset INTEGER, StationTagID INTEGER)";

// The project-level values, one stream per id (6: the languages).
const char createIiopTable[] = "CREATE TABLE IIOP_TABLE (id INTEGER PRIMARY KEY, value BLOB)";
// Leads from a model name to its two tables, whose names are derived from the model and may be
// spelled differently from it.
const char createTableIndex[] = "CREATE TABLE table_index(name TEXT, general_table TEXT, device_table TEXT)";

// One column of a table the fixture fills: its name, the description key
// that feeds it and the value a compiled project has when the key is absent.
struct Column
{
    // Goes into the INSERT statement as it stands, so it must match the column name in the CREATE
    // TABLE text.
    const char *name;
    const char *key;
    // An invalid QVariant makes the key mandatory. A typed null such as QVariant(QVariant::Int)
    // counts as valid and writes NULL, which is how a column is made optional without a default.
    QVariant fallback;
};

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid. A tag with just id, name and address gets access 1, link 0, type 4, scale 1 and addition
// 0.
const QList<Column> &tagColumns()
{
    static const QList<Column> columns = {
        {"id", "id", QVariant()},
        {"name", "name", QVariant()},
        {"access", "access", 1},
        {"connector_id", "link", 0},
        {"data_type", "type", 4},
        {"address", "address", QVariant()},
        {"scan_time", "scanTime", 1},
        {"scale", "scale", 1},
        {"addition", "addition", 0},
        {"default_value", "defaultValue", 0},
        {"user_log", "userLog", 0},
        {"user_log_comment", "userLogComment", QString()},
    };
    return columns;
}

// Only the id and the name are mandatory. A link that gives no more gets 9600 baud, 8 data bits
// and an update interval of 50, and counts as enabled.
const QList<Column> &linkColumns()
{
    static const QList<Column> columns = {
        {"LINKID", "id", QVariant()},
        {"DISPLAYNAME", "name", QVariant()},
        {"HMIPORT", "port", 0},
        {"DRIVER", "driver", QString()},
        {"RSXXX", "rs", 0},
        {"BAUDRATE", "baud", 9600},
        {"DATABIT", "dataBits", 8},
        {"STOPBIT", "stopBits", 0},
        {"PARITY", "parity", 0},
        {"HMI_STATION_ID", "hmiStation", 0},
        {"UPDATE_INTERVAL", "interval", 50},
        {"ENABLED", "enabled", 1},
        {"PLC_MODEL", "model", QString()},
    };
    return columns;
}

// A node has to name its own id and its link. Nothing here checks that the link exists, since the
// table declares no foreign key.
const QList<Column> &nodeColumns()
{
    static const QList<Column> columns = {
        {"NODEID", "id", QVariant()},
        {"LINKID", "link", QVariant()},
        {"STATIONID", "station", 0},
        {"TIMEOUT", "timeout", 1000},
        {"RETRY", "retry", 0},
        {"CMDDELAY", "delay", 0},
        {"ISDEFAULT", "default", 0},
        {"IP", "ip", QVariant(QVariant::String)},
        {"PORT", "ipPort", QVariant(QVariant::Int)},
        {"DISPLAYNAME", "name", QString()},
        {"ENABLED", "enabled", 1},
    };
    return columns;
}

// The tag columns fall back to -1 rather than 0, because 0 is a valid tag id and would tie the
// status to a real tag.
const QList<Column> &sublinkStatusColumns()
{
    static const QList<Column> columns = {
        {"NodeID", "node", QVariant()},
        {"LINKID", "link", QVariant()},
        {"StationID", "station", 0},
        {"TagID", "tag", -1},
        {"RetryTagID", "retryTag", -1},
        {"TimeoutTagID", "timeoutTag", -1},
        {"ConnectTagID", "connectTag", -1},
        {"DisconnectTagID", "disconnectTag", -1},
        {"AutoDisconnect", "autoDisconnect", 0},
        {"DisconnectAutoReset", "disconnectAutoReset", 0},
        {"StationTagID", "stationTag", -1},
    };
    return columns;
}

// The columns of a model's types table, in the order the loader reads them.
const QList<Column> &addressTypeColumns()
{
    // The names must agree with the types table that writeDictionaryDatabase() creates. The texts
    // "0" and "65535" end up as integers there, as SQLite converts numeric text in a NUMBER
    // column.
    static const QList<Column> columns = {
        {"pattern", "pattern", QVariant()},
        {"type", "type", QVariant()},
        {"start", "start", QStringLiteral("0")},
        {"end", "end", QStringLiteral("65535")},
        {"address_group_index", "group", 0},
        {"description", "description", QString()},
        {"prefix_symbol", "prefix", QString()},
        {"data_size", "dataSize", 2},
        {"catch_table", "catchTable", QString()},
        {"multiple_rule", "rule", QString()},
        {"base", "base", 10},
        {"blocksize", "blocksize", 0},
        {"label_index", "labelIndex", 0},
        {"continue", "continue", QStringLiteral("N")},
    };
    return columns;
}

// The tag id the project's database keeps for `value`: a whole number, or
// a text holding one, which the id column takes as that number. False for
// anything else.
bool tagIdOf(const QJsonValue &value, int *id)
{
    // A JSON number is taken directly and anything else by its text, so 12 and " 12 " both give
    // 12. A bool, null or object has no text and is refused, as is "12.5". The range is tested
    // before the cast, because converting a double that does not fit an int is undefined; a parsed
    // infinity fails that test too, and a NaN fails the comparison with its floor.
    bool ok = value.isDouble();
    const double number = ok ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
    if (!ok || number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return false;
    *id = int(number);
    return true;
}

// Gives the value to bind for one column. Null, arrays and objects become an invalid QVariant,
// which is bound as NULL.
QVariant jsonToSql(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        // JSON knows only doubles, so whole numbers are turned back into integers: 3.0 is bound as
        // the integer 3, while 2.5 stays a double.
        const double d = value.toDouble();
        return d == qint64(d) ? QVariant(qint64(d)) : QVariant(d);
    }
    case QJsonValue::String:
        return value.toString();
    default:
        return QVariant();
    }
}

// Holds one SQLite connection for the lifetime of a build step and removes
// it afterwards, so that builds never leave connections behind.
class ScopedDatabase
{
public:
    // Opens the file, which SQLite creates when it is missing. The result of open() is not
    // reported here; a user asks database().isOpen() or sees its first statement fail. Each object
    // takes the next number, such as "fixture-0" and then "fixture-1", so connections that exist
    // side by side never share a name.
    explicit ScopedDatabase(const QString &path)
        : m_name(QStringLiteral("fixture-%1").arg(counter().fetchAndAddRelaxed(1)))
    {
        // This handle ends with the constructor, which leaves only Qt's registry holding the
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    // Qt wants no handle or query of the connection left when it is removed. Users therefore
    // declare the ScopedDatabase before their QSqlDatabase and QSqlQuery objects, which are then
    // destroyed first.
    ~ScopedDatabase() { QSqlDatabase::removeDatabase(m_name); }

    // The false keeps Qt from opening a closed connection again, so isOpen() on the result tells
    // how the constructor's attempt went.
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    // One counter serves all objects of the class. It is atomic, so builds in different threads
    // draw different numbers as well.
    static QAtomicInt &counter()
    {
        static QAtomicInt c;
        return c;
    }
    QString m_name;
};

// Writes the SQLite parts of a project. The methods share nothing but the error pointer, and each
// public writer opens its own connection and runs its inserts in one transaction. The helpers that
// take a QSqlDatabase work inside their caller's transaction and leave commit and rollback to it.
class Builder
{
public:
    explicit Builder(QString *error) : m_error(error) {}

    // Returns false in every case, so that a step can be written as "step || fail(message)" and
    // the failure passes on through && chains.
    bool fail(const QString &message)
    {
        if (m_error)
            *m_error = message;
        return false;
    }

    // The message is built only when the statement fails, because || stops at a successful exec().
    // It quotes the statement, which tells the many CREATE calls apart.
    bool exec(QSqlQuery &query, const QString &statement)
    {
        return query.exec(statement) || fail(QStringLiteral("%1: %2").arg(statement, query.lastError().text()));
    }

    // Inserts one row per object of `rows`; a key a column needs without
    // a fallback must be present.
    bool insertRows(QSqlDatabase db, const QString &table, const QList<Column> &columns, const QJsonArray &rows)
    {
        // Names, placeholders and bound values all come from the same column list in the same
        // order, which is what keeps each value in its column. For two columns a and b of a table
        // T the statement reads "INSERT INTO T (a,b) VALUES (?,?)".
        QStringList names;
        QStringList placeholders;
        for (const Column &column : columns) {
            names << QString::fromLatin1(column.name);
            placeholders << QStringLiteral("?");
        }
        const QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, names.join(','), placeholders.join(','));
        QSqlQuery query(db);
        // SQLite checks the table and column names here, so the table must already exist, even
        // when there are no rows to insert.
        if (!query.prepare(statement))
            return fail(QStringLiteral("%1: %2").arg(statement, query.lastError().text()));
        for (int i = 0; i < rows.size(); ++i) {
            // Row numbers in the messages count from 0, like the JSON array.
            if (!rows.at(i).isObject())
                return fail(QStringLiteral("%1 row %2 is not an object").arg(table).arg(i));
            const QJsonObject row = rows.at(i).toObject();
            for (const Column &column : columns) {
                const QString key = QString::fromLatin1(column.key);
                if (row.contains(key)) {
                    // A key that is present wins even when its value is null: the column then gets
                    // NULL and not the fallback.
                    query.addBindValue(jsonToSql(row.value(key)));
                } else if (column.fallback.isValid()) {
                    query.addBindValue(column.fallback);
                } else {
                    // Rows inserted before this one are not undone here. The caller sees false and
                    // rolls back its transaction.
                    return fail(QStringLiteral("%1 row %2 lacks \"%3\"").arg(table).arg(i).arg(key));
                }
            }
            // The prepared statement is run once per row. After each run the positional binding
            // starts again at the first placeholder, so the next row can simply add its values.
            if (!query.exec())
                return fail(QStringLiteral("%1 row %2: %3").arg(table).arg(i).arg(query.lastError().text()));
        }
        return true;
    }

    // Creates and fills the project database at the path. The file must be new, as most of the
    // CREATE statements refuse a table that exists; build() removes the old one beforehand.
    bool writeProjectDatabase(const QJsonObject &description, const QString &path)
    {
        // Checked before the connection is opened, so a bad tag id is reported without a database
        // file being created.
        if (!userTagIdsAreFree(description.value("tags").toArray()))
            return false;
        ScopedDatabase scoped(path);
        QSqlDatabase db = scoped.database();
        if (!db.isOpen())
            return fail(QStringLiteral("cannot open %1: %2").arg(path, db.lastError().text()));
        QSqlQuery query(db);
        // SQLite includes CREATE TABLE in a transaction, so a rollback takes back the tables as
        // well as the rows.
        db.transaction();
        // The chain stops at the first failure, which keeps that step's message as the one
        // reported. The tables come first because the inserts below are prepared against them;
        // both writeLanguages() and writeCompileStatus() need IIOP_TABLE.
        const bool ok = exec(query, QString::fromLatin1(createCustomTagTable))
                        && exec(query, QString::fromLatin1(createLinkTable))
                        && exec(query, QString::fromLatin1(createNodeTable))
                        && exec(query, QString::fromLatin1(createSublinkStatusTable))
                        && exec(query, QString::fromLatin1(createIiopTable))
                        && writeLanguages(db, description.value("languages").toArray())
                        && writePanelSetting(db, description.value("panel").toObject())
                        && writeCompileStatus(db, description.value("compiled"))
                        && insertRows(db, "custom_tag_table", tagColumns(), description.value("tags").toArray())
                        && insertRows(db, "LINK", linkColumns(), description.value("links").toArray())
                        && insertRows(db, "NODE", nodeColumns(), description.value("nodes").toArray())
                        && insertRows(db, "SUBLINK_STATUS", sublinkStatusColumns(),
                                      description.value("sublinkStatus").toArray());
        // Releases the statement so that it is no longer active when the transaction ends.
        query.finish();
        if (!ok) {
            db.rollback();
            return false;
        }
        return db.commit() || fail(db.lastError().text());
    }

    // The runtime takes the ids of system and recipe tags for its own: a user
    // tag there would be accepted and never read.
    bool userTagIdsAreFree(const QJsonArray &tags)
    {
        for (const QJsonValue &tag : tags) {
            const QJsonValue value = tag["id"];
            // A row without an id is refused with the other rows' columns.
            if (value.isUndefined() || value.isNull())
                continue;
            int id = 0;
            // A QJsonDocument holds only an array or an object, so for the message the value is
            // wrapped in an array and the brackets are cut off again: 1.5 is written as "[1.5]"
            // and shown as "1.5". A text keeps its quotes, which shows that it was a text.
            if (!tagIdOf(value, &id))
                return fail(QStringLiteral("tag \"%1\" has the id %2, which is not a whole number")
                                .arg(tag["name"].toString(),
                                     QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
                                         .mid(1)
                                         .chopped(1)));
            // The tag database takes a negative id for "no such tag".
            if (id < 0)
                return fail(QStringLiteral("tag \"%1\" has the id %2: tag ids are 0 or more")
                                .arg(tag["name"].toString())
                                .arg(id));
            // TagSystem makes the decision and the message merely spells out the ranges, so the
            // two have to be kept in step when the reserved ranges change.
            if (TagSystem::isNotNormalTag(id))
                return fail(QStringLiteral("tag \"%1\" has the id %2, which the runtime reserves (20000 to 21000 "
                                           "for system tags, 30000 to 60000 for recipe tags)")
                                .arg(tag["name"].toString())
                                .arg(id));
        }
        return true;
    }

    // Whether the project counts as compiled ("compiled": true or false), in
    // row 10 of IIOP_TABLE: a bool written as false, then the flag; no key
    // leaves the row out.
    bool writeCompileStatus(QSqlDatabase db, const QJsonValue &compiled)
    {
        // Only a missing key leaves the row out. A null counts as present and is written as not
        // compiled, because toBool() gives false for it.
        if (compiled.isUndefined())
            return true;
        QByteArray bytes;
        {
            // The stream ends with this block, before its bytes are bound below.
            KDataStream out(&bytes, KDataStream::Write);
            out << false << compiled.toBool();
        }
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO IIOP_TABLE (id, value) VALUES (10, ?)"));
        query.addBindValue(bytes);
        return query.exec() || fail(query.lastError().text());
    }

    // The panel the project is made for, as {"model": "K7-Pro",
    // "resolution": "800X480", "orientation": 0}: the one row of PanelSetting.
    bool writePanelSetting(QSqlDatabase db, const QJsonObject &panel)
    {
        // Without a panel the table itself is missing, not just its row. An object with some keys
        // left out still writes the row, with empty texts and orientation 0.
        if (panel.isEmpty())
            return true;
        QSqlQuery query(db);
        // Runs inside the transaction of writeProjectDatabase(), so a later failure removes this
        // table too.
        if (!exec(query, QStringLiteral("CREATE TABLE PanelSetting (Model TEXT, Resolution TEXT, "
                                        "Panel_orientation INTEGER)")))
            return false;
        query.prepare(QStringLiteral("INSERT INTO PanelSetting VALUES (?, ?, ?)"));
        query.addBindValue(panel.value("model").toString());
        query.addBindValue(panel.value("resolution").toString());
        query.addBindValue(panel.value("orientation").toInt());
        return query.exec() || fail(query.lastError().text());
    }

    // The project's languages, as [{"key": "Eng", "name": "English"}, ...],
    // the first current, in row 6 of IIOP_TABLE; none: the engine's own.
    bool writeLanguages(QSqlDatabase db, const QJsonArray &languages)
    {
        if (languages.isEmpty())
            return true;
        // The engine is filled just to be streamed. Whatever locales it starts with are removed
        // first, always at index 0 because the rest move up, so that only the description's
        // languages are saved.
        AbstractI18NEngine engine;
        while (engine.supportLocaleCount() > 0)
            engine.removeLocaleIndex(0);
        for (const QJsonValue &language : languages)
            engine.addLocaleName(language["key"].toString(), language["name"].toString());
        // Set after the languages have been added, so that the name chosen is one the engine
        // already holds.
        engine.setCurrentLocaleName(languages.at(0)["key"].toString());
        QByteArray bytes;
        {
            KDataStream out(&bytes, KDataStream::Write);
            out << &engine;
        }
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO IIOP_TABLE (id, value) VALUES (6, ?)"));
        query.addBindValue(bytes);
        return query.exec() || fail(query.lastError().text());
    }

    // A project's own security words: by language index, the text of each
    // key. Every other text is empty, so that the English key shows.
    bool ownSecurityWords(const QJsonObject &languages, QByteArray &saved)
    {
        // Starts from a fresh SecurityWords and changes only the texts named, as in {"1": {key:
        // text}} for language index 1. On failure the caller's byte array is left alone.
        SecurityWords words;
        for (auto language = languages.constBegin(); language != languages.constEnd(); ++language) {
            bool isIndex = false;
            // JSON object keys are texts, so the index arrives as "1" and a language name such as
            // "Eng" is refused.
            const int index = language.key().toInt(&isIndex);
            if (!isIndex)
                return fail(QStringLiteral("security words of \"%1\": not a language index").arg(language.key()));
            const QJsonObject texts = language.value().toObject();
            for (auto text = texts.constBegin(); text != texts.constEnd(); ++text) {
                // An unknown key is an error, so that a misspelled one does not pass unnoticed.
                if (!SecurityWords::keys().contains(text.key()))
                    return fail(QStringLiteral("no security word \"%1\"").arg(text.key()));
                words.modify(text.key(), text.value().toString(), index);
            }
        }
        saved = words.saved();
        return true;
    }

    // The security tables as the security service creates them, with the
    // description's groups, users (passwords stored as digests), settings
    // (text values by key) and own words.
    bool writeSecurity(const QJsonObject &security, const QString &path)
    {
        // Opens the project database again, after writeProjectDatabase() has closed its own
        // connection to it. The security tables are added beside the tables already there.
        ScopedDatabase scoped(path);
        QSqlDatabase db = scoped.database();
        // The table step runs before the transaction begins, so a later rollback takes back the
        // inserted rows and changed settings but not what this step did. It also stands in for an
        // isOpen() check.
        if (!SecurityTables::createOrUpgrade(db))
            return fail(QStringLiteral("cannot create the security tables in %1: %2").arg(path, db.lastError().text()));
        QSqlQuery query(db);
        db.transaction();
        bool ok = true;
        for (const QJsonValue &value : security.value("groups").toArray()) {
            const QJsonObject group = value.toObject();
            query.prepare(QStringLiteral("INSERT INTO %1 (groupname, description) VALUES (?, ?)")
                              .arg(SecurityTables::GroupsTable));
            query.addBindValue(group.value("name").toString());
            query.addBindValue(group.value("description").toString());
            // After a failure the loop goes on, but ok keeps further inserts from running, so the
            // first message is not overwritten.
            ok = ok && (query.exec() || fail(query.lastError().text()));
        }
        for (const QJsonValue &value : security.value("users").toArray()) {
            const QJsonObject user = value.toObject();
            // The id must be a JSON text: "7" is accepted, the number 7 is not. The user table is
            // keyed by what is typed in the description, so nothing is converted silently.
            if (!user.value("id").isString())
                return fail(QStringLiteral("a security user lacks \"id\""));
            query.prepare(QStringLiteral("INSERT INTO %1 (userid, password, groupname, hidden) VALUES (?, ?, ?, ?)")
                              .arg(SecurityTables::UsersTable));
            query.addBindValue(user.value("id").toString());
            query.addBindValue(PasswordDigest::make(user.value("password").toString()));
            // One text fills the groupname column. An array under "groups" would yield an empty
            // text, since toString() converts only JSON strings.
            query.addBindValue(user.value("groups").toString());
            query.addBindValue(user.value("hidden").toBool() ? 1 : 0);
            ok = ok && (query.exec() || fail(query.lastError().text()));
        }
        const QJsonObject settings = security.value("settings").toObject();
        for (auto it = settings.constBegin(); ok && it != settings.constEnd(); ++it) {
            query.prepare(QStringLiteral("UPDATE %1 SET value = ? WHERE security_field = ?")
                              .arg(SecurityTables::ConfigTable));
            // Numbers and bools are turned into text on the way: 5 is stored as "5" and true as
            // "true".
            query.addBindValue(it.value().toVariant().toString());
            query.addBindValue(it.key());
            // An UPDATE that matches no row still succeeds in SQL. The count of changed rows is
            // what reveals a setting name that the table does not hold.
            ok = (query.exec() && query.numRowsAffected() == 1)
                 || fail(QStringLiteral("no security setting \"%1\"").arg(it.key()));
        }
        // Written after the plain settings, so own words replace a value that "settings" gave for
        // the same field.
        const QJsonObject words = security.value("words").toObject();
        if (ok && !words.isEmpty()) {
            QByteArray saved;
            ok = ownSecurityWords(words, saved);
            query.prepare(QStringLiteral("UPDATE %1 SET value = ? WHERE security_field = ?")
                              .arg(SecurityTables::ConfigTable));
            query.addBindValue(saved);
            query.addBindValue(SecurityTables::SystemWords);
            ok = ok && (query.exec() || fail(query.lastError().text()));
        }
        // As in the project database, the query is released first and then the whole transaction
        // is kept or dropped.
        query.finish();
        if (!ok) {
            db.rollback();
            return false;
        }
        return db.commit() || fail(db.lastError().text());
    }

    // A model's tables are named after the model; only letters, digits and
    // '_' survive so that a model name can never change the statement.
    static QString tableStem(const QString &model)
    {
        // A table name cannot be bound as a parameter and has to be put into the statement text.
        // "K7 Pro-2" becomes "K7_Pro_2". Models that differ only in replaced characters, such as
        // "A-1" and "A 1", get the same stem, and the second CREATE TABLE then fails.
        QString stem = model;
        stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
        return stem;
    }

    // Writes one index table and, for each dictionary, a general table with one row and a types
    // table with a row per address type. The path must lead to a new file, because the CREATE
    // statements refuse existing tables.
    bool writeDictionaryDatabase(const QJsonArray &dictionaries, const QString &path)
    {
        ScopedDatabase scoped(path);
        QSqlDatabase db = scoped.database();
        if (!db.isOpen())
            return fail(QStringLiteral("cannot open %1: %2").arg(path, db.lastError().text()));
        QSqlQuery query(db);
        db.transaction();
        bool ok = exec(query, QString::fromLatin1(createTableIndex));
        for (int i = 0; ok && i < dictionaries.size(); ++i) {
            const QJsonObject dictionary = dictionaries.at(i).toObject();
            // The name is needed for the index row and for both table names, so an empty one is
            // refused before anything is created for this dictionary.
            const QString model = dictionary.value("model").toString();
            if (model.isEmpty())
                return fail(QStringLiteral("dictionary %1 has no \"model\"").arg(i));
            const QString generalTable = tableStem(model) + QStringLiteral("_general");
            const QString typesTable = tableStem(model) + QStringLiteral("_types");
            ok = exec(query, QStringLiteral("CREATE TABLE %1 (block_size NUMBER, bit_block_size NUMBER)").arg(generalTable))
                 && exec(query, QStringLiteral("CREATE TABLE %1 (pattern TEXT, type NUMBER, start NUMBER, end NUMBER,"
                                               " address_group_index NUMBER, description TEXT, prefix_symbol TEXT,"
                                               " data_size NUMBER, catch_table TEXT, multiple_rule TEXT, base NUMBER,"
                                               " blocksize NUMBER, label_index NUMBER, continue TEXT)")
                                    .arg(typesTable));
            // Leaving the loop instead of the method leads to the common rollback below.
            if (!ok)
                break;
            query.prepare(QStringLiteral("INSERT INTO table_index (name, general_table, device_table) VALUES (?, ?, ?)"));
            // The index keeps the model as written in the description, and only the table names
            // use the stem. Looking up "K7-Pro" thus finds K7_Pro_general and K7_Pro_types.
            query.addBindValue(model);
            query.addBindValue(generalTable);
            query.addBindValue(typesTable);
            ok = query.exec() || fail(query.lastError().text());
            if (!ok)
                break;
            query.prepare(QStringLiteral("INSERT INTO %1 (block_size, bit_block_size) VALUES (?, ?)").arg(generalTable));
            // A block size left out is stored as 0.
            query.addBindValue(dictionary.value("blockSize").toInt());
            query.addBindValue(dictionary.value("bitBlockSize").toInt());
            // The types table was created above in this transaction, so the insert can already be
            // prepared against it.
            ok = (query.exec() || fail(query.lastError().text()))
                 && insertRows(db, typesTable, addressTypeColumns(), dictionary.value("types").toArray());
        }
        query.finish();
        if (!ok) {
            db.rollback();
            return false;
        }
        return db.commit() || fail(db.lastError().text());
    }

private:
    // Belongs to the caller and may be null; fail() is the one place that writes through it.
    QString *m_error;
};

// The defaults of a new project with the description's values over them.
bool writeSystemSettings(const QJsonObject &values, const QString &path, QString *error)
{
    // The defaults are loaded first, so a description needs to name only the settings it changes.
    // All values are checked before the file is opened, which means a wrong one leaves an existing
    // settings file untouched.
    SystemVariableSettings settings;
    settings.initDefaultValue();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Numbers and bools are refused here, unlike in the security settings: write "5", not 5.
        if (!it.value().isString()) {
            if (error)
                *error = QStringLiteral("setting \"%1\" is not a text").arg(it.key());
            return false;
        }
        settings.setStringData(it.key(), it.value().toString());
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    KDataStream stream(&file, KDataStream::Write);
    stream << settings;
    // The file buffers its data, so a write error such as a full disk may show only at the flush.
    // The stream status alone would miss it.
    if (stream.status() != QDataStream::Ok || !file.flush()) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// The connections of system tags to user tags, {"S>Year": "plc_year", ...},
// as the system tag settings stream "compile/systemtags": per record the
// magic 0xABCD0001, version 1, the system tag id, its name, no logging and
// the connected tag's id.
bool writeSystemTags(const QJsonObject &connections, const QJsonArray &tags, const QString &appDir, QString *error)
{
    // User tags by name. When two tags share a name the later one replaces the earlier, so a
    // connection goes to the last tag of that name.
    QHash<QString, int> tagIds;
    for (const QJsonValue &tag : tags) {
        int id = 0;
        if (tagIdOf(tag["id"], &id))
            tagIds.insert(tag["name"].toString(), id);
    }
    // The tag system is a shared instance that may have its system tags from earlier use, so they
    // are set up only when the list is empty.
    TagSystem *builtIn = TagSystem::instance(QString());
    if (builtIn->systemTags().isEmpty())
        builtIn->initSystemTags();
    // Sorted by system tag id, so the file does not depend on the order or spelling of the keys.
    // The records are collected before the file is opened, because their count is written ahead of
    // them.
    QMap<int, QPair<QString, int>> records;
    for (auto it = connections.constBegin(); it != connections.constEnd(); ++it) {
        const int systemId = builtIn->getIdByTagName(it.key());
        const QString user = it.value().toString();
        // Both ends must be known: the key has to name a system tag and the value a user tag of
        // "tags". A tag id is not accepted as the value, as only names are looked up.
        if (!TagSystem::isSystemID(systemId) || !tagIds.contains(user)) {
            if (error)
                *error = QStringLiteral("cannot connect system tag \"%1\" to \"%2\"").arg(it.key(), user);
            return false;
        }
        records.insert(systemId, {it.key(), tagIds.value(user)});
    }
    // The compile folder must exist already; build() creates its subfolders before it comes here.
    QSaveFile file(QDir(appDir).filePath(COMPILE_PATH + QStringLiteral("/systemtags")));
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    KDataStream stream(&file, KDataStream::Write);
    stream << int(records.size());
    // The system tag id is written twice, before the magic and again after the version. With
    // "S>Year" tied to a tag of id 12 a record reads: id, magic, 1, id, "S>Year", false, an empty
    // text, 12. The cast to int picks the stream operator for a signed int, as the literal itself
    // is unsigned.
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        stream << it.key() << int(0xABCD0001) << 1 << it.key() << it.value().first << false << QString()
               << it.value().second;
    // Follows the records even when there are none, so an empty object gives a file of two zeros.
    stream << 0;
    // If either test fails, the uncommitted QSaveFile is discarded and a file from an earlier
    // build stays in place.
    if (stream.status() != QDataStream::Ok || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    return true;
}

// Removes the file so that the next step can create it anew. A file that does not exist counts as
// success, which covers the first build in a folder.
bool replaceFile(const QString &path, QString *error)
{
    if (QFile::exists(path) && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(path);
        return false;
    }
    return true;
}

// Screens may name the recipe tags of the project's recipe groups too.
QJsonArray withRecipeTags(QJsonArray tags, const QJsonArray &recipes)
{
    // The tags come in by value, so appending here does not change the caller's array or the
    // description.
    for (const QJsonValue &tag : FixtureRecipes::recipeTags(recipes))
        tags.append(tag);
    return tags;
}

} // namespace

// SQLite creates the file but not its folder, so build() makes compile/database before this path
// is opened.
QString FixtureProject::projectDatabasePath(const QString &appDir)
{
    return QDir(appDir).filePath(QStringLiteral("compile/database/database"));
}

// Lies outside the compile folder, so a package made from that folder does not include the
// dictionaries.
QString FixtureProject::dictionaryDatabasePath(const QString &appDir)
{
    return QDir(appDir).filePath(QStringLiteral("database/drivers"));
}

QString FixtureProject::systemSettingsPath(const QString &appDir)
{
    return QDir(appDir).filePath(COMPILE_PATH + QLatin1Char('/') + SYSTEM_SETTINGS_FILE);
}

namespace {

// The names of the reserve data kept over a download, as the editor's
// setting page stores them.
bool writeReserveData(const QJsonArray &names, const QString &projectDb, QString *error)
{
    // Declared before the service, which is given a handle to this connection, so that the
    // connection is removed after the service is gone.
    ScopedDatabase scoped(projectDb);
    ReserveDataService service;
    service.setDatabase(scoped.database());
    service.checkDatabase();
    // The names take the way through a QVariant so that each array item is converted to a text.
    const bool written = service.saveSetting(QVariant(names.toVariantList()).toStringList());
    if (!written && error)
        *error = QStringLiteral("cannot write the reserve data setting into %1").arg(projectDb);
    return written;
}

} // namespace

// Only the project database is always written. The other parts depend on their key being present,
// so an empty array or object still calls its writer, while a missing key leaves any older file of
// that part as it is.
bool FixtureProject::build(const QJsonObject &description, const QString &appDir, QString *error)
{
    const ApplicationDirScope building(appDir);
    const QDir app(appDir);
    // mkpath() creates missing parents and accepts a folder that exists, so building again into
    // the same folder works.
    for (const char *folder : {"compile/database", "compile/screens", "database", "drivers", "reserve", "scripts"}) {
        if (!app.mkpath(QString::fromLatin1(folder))) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(app.filePath(QString::fromLatin1(folder)));
            return false;
        }
    }
    Builder builder(error);
    const QString projectDb = projectDatabasePath(appDir);
    // The old database is deleted first, so nothing of an earlier build survives in it. Security
    // and reserve data are added to this file further down and must stay after this step.
    if (!replaceFile(projectDb, error) || !builder.writeProjectDatabase(description, projectDb))
        return false;
    if (description.contains("security") && !builder.writeSecurity(description.value("security").toObject(), projectDb))
        return false;
    // The blocks are written from the finished dictionary database, so they come last and only
    // when the description brings dictionaries.
    if (description.contains("dictionaries")) {
        const QString dictionaryDb = dictionaryDatabasePath(appDir);
        if (!replaceFile(dictionaryDb, error)
            || !builder.writeDictionaryDatabase(description.value("dictionaries").toArray(), dictionaryDb)
            || !FixtureBlocks::write(description, dictionaryDb, appDir, error))
            return false;
    }
    // An empty "settings" object writes a file with nothing but the defaults.
    if (description.contains("settings")
        && !writeSystemSettings(description.value("settings").toObject(), systemSettingsPath(appDir), error))
        return false;
    if (description.contains("systemTags")
        && !writeSystemTags(description.value("systemTags").toObject(), description.value("tags").toArray(), appDir,
                            error))
        return false;
    // Screens receive the recipe tags along with the user tags. The writers below that take tags
    // are given the plain "tags" array.
    if (description.contains("screens")
        && !FixtureScreens::write(description.value("screens").toArray(),
                                  withRecipeTags(description.value("tags").toArray(), description.value("recipes").toArray()),
                                  appDir, error))
        return false;
    if (description.contains("dataloggers")
        && !FixtureDataLoggers::write(description.value("dataloggers").toArray(), appDir, error))
        return false;
    if (description.contains("restApi")
        && !FixtureRestApi::write(description.value("restApi").toObject(), appDir, error))
        return false;
    if (description.contains("ftp") && !FixtureFtp::write(description.value("ftp").toObject(), appDir, error))
        return false;
    if (description.contains("modbusServer")
        && !FixtureModbusServer::write(description.value("modbusServer").toObject(), description.value("tags").toArray(),
                                       appDir, error))
        return false;
    if (description.contains("modbusRtuSlave")
        && !FixtureModbusRtuSlave::write(description.value("modbusRtuSlave").toObject(), appDir, error))
        return false;
    // A project that arrives as a download brings its reserve data in the
    // compiled project; the panel's reserve data step keeps or takes it.
    const QString reserve = description.value("download").toBool() ? QStringLiteral("compile/reserve")
                                                                     : QStringLiteral("reserve");
    if (description.contains("triggers")
        && !FixtureTriggers::write(description.value("triggers").toArray(), description.value("tags").toArray(), appDir,
                                   error))
        return false;
    if (description.contains("animations")
        && !FixtureAnimations::write(description.value("animations").toArray(), description.value("tags").toArray(),
                                     appDir, error))
        return false;
    // With "download" set to true the recipes go to compile/reserve/Recipe, otherwise to
    // reserve/Recipe.
    if (description.contains("recipes")
        && !FixtureRecipes::write(description.value("recipes").toArray(), description.value("tags").toArray(),
                                  app.filePath(reserve + QStringLiteral("/Recipe")), error))
        return false;
    // Opens the project database once more, so it has to run after the step that replaces that
    // file.
    if (description.contains("reserveData") && !writeReserveData(description.value("reserveData").toArray(), projectDb, error))
        return false;
    // The macros themselves are written first and the table tying them to screens and global
    // macros second; if the first fails, the second is not tried.
    if (description.contains("macros")
        && (!FixtureMacros::write(description, appDir, error)
            || !FixtureMacros::writeScreenTable(description.value("macros").toArray(),
                                                description.value("screens").toArray(),
                                                description.value("globalMacros").toObject(), appDir, error)))
        return false;
    if (description.contains("pdfViewer")
        && !FixturePdfViewer::write(description.value("pdfViewer").toObject(), description.value("tags").toArray(),
                                    appDir, error))
        return false;
    if (description.contains("serialInput")
        && !FixtureSerialInput::write(description.value("serialInput").toObject(), description.value("tags").toArray(),
                                      appDir, error))
        return false;
    if (description.contains("alarms")
        && !FixtureAlarms::write(description.value("alarms").toArray(), description.value("tags").toArray(), appDir,
                                 error))
        return false;
    if (description.contains("schedules")
        && !FixtureSchedules::write(description.value("schedules").toArray(), description.value("tags").toArray(),
                                    appDir, error))
        return false;
    return true;
}

namespace {

// The description in the file with its "${NAME}"s replaced; false with the
// error set when it cannot be read or is no JSON object.
bool readDescription(const QString &descriptionFile, const QMap<QString, QString> &defines,
                     QJsonObject &description, QString *error)
{
    // Placeholders are replaced in the raw text before it is parsed, so they also work outside
    // quotes: with PORT defined as 502, "ipPort": ${PORT} becomes the number 502. A value placed
    // inside quotes must already be valid there, with its quotes and backslashes escaped.
    QFile file(descriptionFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(descriptionFile, file.errorString());
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    // Files beside the description (pictures) are named from its folder.
    text.replace(QStringLiteral("${FIXTURE_DIR}"), QFileInfo(descriptionFile).absolutePath());
    // The names are replaced in sorted order, one pass each. A value may therefore contain a
    // placeholder whose name sorts later: A may refer to B, but a reference from B to A stays and
    // is reported below as not defined.
    for (auto it = defines.cbegin(); it != defines.cend(); ++it)
        text.replace(QStringLiteral("${%1}").arg(it.key()), it.value());
    // Looks for a placeholder that nothing replaced and names the first one. Without this the
    // literal text could end up in a tag address or file name.
    const QRegularExpressionMatch undefined = QRegularExpression(QStringLiteral("\\$\\{(\\w+)\\}")).match(text);
    if (undefined.hasMatch()) {
        if (error)
            *error = QStringLiteral("%1: \"%2\" is not defined").arg(descriptionFile, undefined.captured(1));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Covers text that does not parse as well as valid JSON whose top level is an array.
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("%1: %2 at offset %3")
                         .arg(descriptionFile, parseError.errorString())
                         .arg(parseError.offset);
        return false;
    }
    description = document.object();
    return true;
}

// The addition's arrays appended to the base's, its objects' keys added.
void addDescription(QJsonObject &base, const QJsonObject &addition)
{
    // Merges one level deep. Arrays [a] and [b] under the same key give [a, b], and objects get
    // the keys of both. A key that the base lacks, or that has another type there, simply takes
    // the addition's value.
    for (auto it = addition.begin(); it != addition.end(); ++it) {
        const QJsonValue present = base.value(it.key());
        if (present.isArray() && it.value().isArray()) {
            QJsonArray joined = present.toArray();
            // Duplicates are not filtered out. A tag id used in both descriptions is then in the
            // array twice and fails later at the primary key of the tag table.
            for (const QJsonValue &item : it.value().toArray())
                joined.append(item);
            base.insert(it.key(), joined);
        } else if (present.isObject() && it.value().isObject()) {
            QJsonObject joined = present.toObject();
            const QJsonObject more = it.value().toObject();
            // For a key in both objects the addition's value replaces the base's as a whole:
            // "security" with users [u1] and an addition with users [u2] leave only [u2].
            for (auto entry = more.begin(); entry != more.end(); ++entry)
                joined.insert(entry.key(), entry.value());
            base.insert(it.key(), joined);
        } else {
            base.insert(it.key(), it.value());
        }
    }
}

} // namespace

// The leading :: selects the function of the unnamed namespace. Without it the name would resolve
// to this method, which would call itself without end.
void FixtureProject::addDescription(QJsonObject &base, const QJsonObject &addition)
{
    ::addDescription(base, addition);
}

// Gives callers the replaced and parsed description without building it. The description is
// assigned only on success.
bool FixtureProject::readFile(const QString &descriptionFile, const QMap<QString, QString> &defines,
                              QJsonObject &description, QString *error)
{
    return readDescription(descriptionFile, defines, description, error);
}

bool FixtureProject::buildFromFile(const QString &descriptionFile, const QString &appDir,
                                   const QMap<QString, QString> &defines, QString *error)
{
    return buildFromFiles({descriptionFile}, appDir, defines, error);
}

// Starts from an empty object and merges the files in list order, so a later file wins where
// values cannot be joined. An empty list is no error and builds a project whose tables have no
// rows.
bool FixtureProject::buildFromFiles(const QStringList &descriptionFiles, const QString &appDir,
                                    const QMap<QString, QString> &defines, QString *error, QStringList *notes)
{
    QJsonObject description;
    for (const QString &file : descriptionFiles) {
        QJsonObject addition;
        // Placeholders are replaced per file before merging, so ${FIXTURE_DIR} means the folder of
        // the file that contains it, even when the files lie in different folders.
        if (!readDescription(file, defines, addition, error))
            return false;
        addDescription(description, addition);
    }
    // Taken from the merged description before the build, so the notes are there for the caller
    // even when the build fails.
    if (notes)
        *notes = FixtureAddresses::notes(description);
    return build(description, appDir, error);
}

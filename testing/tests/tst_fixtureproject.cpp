/*
 * Builds projects from JSON descriptions with FixtureProject into a temporary application folder,
 * then reads the resulting files back and compares them with expected values. Databases are read
 * through ReadBack; settings, macros, maps and triggers through their own reader classes or a
 * KDataStream. A TempAppDir has to exist before a build, since the build writes there and some
 * readers take no path and rely on the application folder it sets. Failure tests compare the error
 * text in full or in part, so rewording a message in the builder breaks them.
 */
#include "compiledmacrofiles.h"
#include "dataloggertrigger.h"
#include "dataloggertriggerfile.h"
#include "fixtureaddresses.h"
#include "fixtureproject.h"
#include "kdatastream.h"
#include "mbrtuslavesetting.h"
#include "mbrtuslavesettingfile.h"
#include "mqttbrokeraccounts.h"
#include "restapisetting.h"
#include "restapisettingfile.h"
#include "systemvariablesettings.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Opens a database file read-only for the duration of one check.
class ReadBack
{
public:
    // The connection is registered under the fixed name "readback", which is process-wide, so no
    // two ReadBack objects may live at the same time: the second would replace the connection
    // under the first. A failed open shows up later, as empty results from rows().
    explicit ReadBack(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "readback");
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.open();
    }
    // removeDatabase wants no handle or query left on the connection. The constructor's `db` and
    // the query in rows() are locals that are gone by now, and rows() returns plain values.
    ~ReadBack() { QSqlDatabase::removeDatabase("readback"); }

    // Returns rows in the statement's order and columns in the order the SELECT names them, so
    // links[1][2] means second row, third column. A statement that fails gives an empty list just
    // as one without rows does, so assert the size before indexing.
    QList<QVariantList> rows(const QString &statement) const
    {
        QList<QVariantList> result;
        QSqlQuery query(QSqlDatabase::database("readback"));
        if (!query.exec(statement))
            return result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result << row;
        }
        return result;
    }

    QStringList columns(const QString &table) const
    {
        QStringList names;
        for (const QVariantList &row : rows(QString("PRAGMA table_info(%1)").arg(table)))
            names << row.at(1).toString();
        return names;
    }
};

// Text that is no JSON object comes back as an empty object, so a typing slip in a test's literal
// looks like an empty description.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The sockets of the Ethernet links in a built project's system settings.
SystemVariableSettings::LinkIPSetting linkSockets(const QString &appDir)
{
    QFile file(FixtureProject::systemSettingsPath(appDir));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    KDataStream stream(&file, KDataStream::Read);
    SystemVariableSettings settings;
    stream >> settings;
    return settings.linkIPSetting();
}

} // namespace

TEST(FixtureProject, SampleProjectReadsBackAsTheRuntimeReadsIt)
{
    TempAppDir app;
    QString error;
    // The sample contains the placeholder MODBUS_PORT, which has to be given a value here; 15020
    // turns up again as the node's PORT below.
    ASSERT_TRUE(FixtureProject::buildFromFile(HMI_SAMPLE_PROJECT, app.path(), {{"MODBUS_PORT", "15020"}}, &error))
        << qPrintable(error);

    for (const char *folder : {"compile/database", "compile/screens", "database", "drivers", "reserve", "scripts"})
        EXPECT_TRUE(QDir(app.filePath(folder)).exists()) << folder;

    ReadBack project(FixtureProject::projectDatabasePath(app.path()));
    EXPECT_EQ(project.columns("custom_tag_table"),
              QStringList({"id", "name", "access", "connector_id", "data_type", "address", "scan_time", "scale",
                           "addition", "default_value", "user_log", "user_log_comment"}));

    // The link query of link control, word for word.
    const auto links = project.rows("SELECT LINKID, DISPLAYNAME, HMIPORT, DRIVER, RSXXX, BAUDRATE, DATABIT, STOPBIT,"
                                    " PARITY, HMI_STATION_ID, UPDATE_INTERVAL, ENABLED FROM LINK WHERE DRIVER IS NOT"
                                    " NULL AND DRIVER <> '' AND ENABLED = 1;");
    ASSERT_EQ(links.size(), 3);
    // Columns count in the order of the SELECT: 2 is HMIPORT, 3 DRIVER, 5 BAUDRATE and 10
    // UPDATE_INTERVAL. The query drops disabled links and links without a driver, so the three
    // rows are the sample's active links.
    EXPECT_EQ(links[2][1].toString(), "CNC");
    EXPECT_EQ(links[2][3].toString(), "test_cnc_drv");
    EXPECT_EQ(links[1][0].toInt(), 2);
    EXPECT_EQ(links[1][1].toString(), "PLC1");
    EXPECT_EQ(links[1][2].toInt(), 2000);
    EXPECT_EQ(links[1][3].toString(), "mb_tcp_slave_drv");
    EXPECT_EQ(links[1][5].toInt(), 9600);
    EXPECT_EQ(links[1][10].toInt(), 50);

    const auto nodes = project.rows("SELECT TIMEOUT, RETRY, STATIONID, CMDDELAY, ISDEFAULT, IP, PORT, DISPLAYNAME"
                                    " FROM NODE WHERE LINKID = 2 AND ENABLED = 1;");
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0][0].toInt(), 1000);
    EXPECT_EQ(nodes[0][1].toInt(), 1);
    EXPECT_EQ(nodes[0][5].toString(), "127.0.0.1");
    EXPECT_EQ(nodes[0][6].toInt(), 15020);
    // A node without an address keeps NULL there, as the editor leaves it.
    const auto internalNode = project.rows("SELECT IP, PORT FROM NODE WHERE LINKID = 1");
    ASSERT_EQ(internalNode.size(), 1);
    // isNull tells a NULL column from an empty text or a 0, which toString and toInt would make
    // look the same.
    EXPECT_TRUE(internalNode[0][0].isNull());
    EXPECT_TRUE(internalNode[0][1].isNull());

    EXPECT_EQ(project.rows("SELECT NodeID, TagID FROM SUBLINK_STATUS WHERE LINKID = 2 ;").size(), 0);
    EXPECT_TRUE(project.rows("SELECT * FROM sqlite_master WHERE type = 'table' AND name = 'comunicator_table';").isEmpty());

    const auto tags = project.rows("select id,data_type,scan_time,connector_id,address,scale,addition,access,name"
                                   " from custom_tag_table order by id");
    // The sample grows a few tags with each screen; the first twelve stay.
    ASSERT_GE(tags.size(), 12);
    // The first index is a position, not an id: tags[9] is the tenth row and has the id 41. In
    // this query column 2 is scan_time, 4 the address, 5 the scale, 7 the access and 8 the name. A
    // new sample tag with an id above these leaves the rows in place; one with a lower id shifts
    // the indexes.
    EXPECT_EQ(tags[3][4].toString(), "HR20");
    EXPECT_EQ(tags[3][5].toInt(), 10);
    EXPECT_EQ(tags[4][4].toString(), "2-HR2");
    EXPECT_EQ(tags[7][8].toString(), "im_nv");
    EXPECT_EQ(tags[8][8].toString(), "im_node");
    EXPECT_EQ(tags[9][8].toString(), "TracePadTag");
    EXPECT_EQ(tags[9][0].toInt(), 41);
    EXPECT_EQ(tags[0][2].toInt(), 1);
    EXPECT_EQ(tags[0][7].toInt(), 1);

    // An operator and an administrator, their passwords only as digests.
    const auto users = project.rows("SELECT userid, groupname, hidden, password FROM security_users ORDER BY userid");
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0][0].toString(), "admin");
    EXPECT_EQ(users[0][1].toString(), "Operators/Administrators");
    EXPECT_EQ(users[1][0].toString(), "operator");
    EXPECT_EQ(users[1][1].toString(), "Operators");
    for (const QVariantList &user : users)
        EXPECT_TRUE(user[3].toString().startsWith("pbkdf2-sha256$")) << user[0].toString().toStdString();
    EXPECT_EQ(project.rows("SELECT groupname FROM security_groups ORDER BY id"),
              (QList<QVariantList>{{"Operators"}, {"Administrators"}}));
}

// Follows a restApi description along both ways it takes: the works, nicknames and timed jobs go
// to compile/restapisetting, the broker logins to the separate file compile/mqttbrokers.
TEST(FixtureProject, RestApiDescriptionBecomesTheSettingsRecordAndOwnerOnlyLogins)
{
    TempAppDir app;
    // The days "7" and the port "1884" are texts here and come back as the numbers 7 and 1884; the
    // nickname's key "1" becomes the integer key 1.
    const QJsonObject restApi{
        {"enabled", true},
        {"backUpDays", "7"},
        {"backUpPath", "USB"},
        {"restWorks", QJsonArray{QJsonObject{{"name", "Send"}, {"method", "POST"}, {"kind", "Tags"},
                                             {"tagIDs", QJsonArray{1, 2}}, {"urlTagIDs", QJsonArray{4}}}}},
        {"mqttWorks", QJsonArray{QJsonObject{{"name", "Pub"}, {"role", "Publisher"}, {"topic", "t"}, {"port", "1884"},
                                             {"tagIDs", QJsonArray{1}}, {"hostTagId", 9}}}},
        {"nicknames", QJsonObject{{"1", "counter"}}},
        {"autoList", QJsonArray{QJsonObject{{"workName", "Send"}, {"mode", "Loop"}, {"intervalSeconds", 10}}}},
        {"brokers", QJsonObject{{"Pub", QJsonObject{{"user", "panel"}, {"password", "s3cret"}}}}},
    };
    QString error;
    ASSERT_TRUE(FixtureProject::build(QJsonObject{{"restApi", restApi}}, app.path(), &error)) << qPrintable(error);

    RestApiSetting setting;
    ASSERT_TRUE(RestApiSettingFile::read(app.filePath("compile/restapisetting"), setting, &error)) << qPrintable(error);
    EXPECT_TRUE(setting.isEnabled());
    // The description has no key for the backup switch itself; with days and a path given, it is
    // expected to read as on.
    EXPECT_TRUE(setting.getBackUpEnabled());
    EXPECT_EQ(setting.getBackUpDays(), 7);
    EXPECT_EQ(setting.getBackUpPath(), QStringLiteral("USB"));
    ASSERT_EQ(setting.getRestWorks().size(), 1);
    EXPECT_EQ(setting.getRestWorks().first().tagIDs, QList<int>({1, 2}));
    EXPECT_EQ(setting.getRestWorks().first().urlTagIDs, QList<int>({4}));
    // A tag the description leaves out reads back as -1 and not as 0, since 0 is a valid tag id.
    EXPECT_EQ(setting.getRestWorks().first().startTimeTagId, -1);
    ASSERT_EQ(setting.getMqttWorks().size(), 1);
    EXPECT_EQ(setting.getMqttWorks().first().port, 1884);
    EXPECT_EQ(setting.getMqttWorks().first().hostTagId, 9);
    EXPECT_EQ(setting.getNicknameList(), (QHash<int, QString>{{1, "counter"}}));
    ASSERT_EQ(setting.getAutoList().size(), 1);
    EXPECT_EQ(setting.getAutoList().first().intervalSeconds, 10);

    const QString logins = app.filePath("compile/mqttbrokers");
    // Masks the permissions down to the read bits of group and others; 0 means neither may read
    // the file, which holds the broker passwords.
    EXPECT_EQ(QFile::permissions(logins) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QHash<QString, MqttBrokerOptions> accounts;
    ASSERT_TRUE(MqttBrokerAccounts::load(logins, accounts, &error)) << qPrintable(error);
    EXPECT_EQ(accounts.value("Pub").password, QStringLiteral("s3cret"));

    // Built again without logins, the project keeps none.
    QJsonObject withoutLogins = restApi;
    // The second build goes into the same folder, so the login file of the first must be deleted,
    // not merely left unwritten.
    withoutLogins.remove("brokers");
    ASSERT_TRUE(FixtureProject::build(QJsonObject{{"restApi", withoutLogins}}, app.path(), &error));
    EXPECT_FALSE(QFile::exists(logins));
}

// The names of the dictionary's tables are not fixed here: table_index gives for a model the name
// of its general table (column 1) and of its device table (column 2), and the later queries are
// put together from those.
TEST(FixtureProject, DictionaryDatabaseHasAnIndexAndTypesInMatchOrder)
{
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::buildFromFile(HMI_SAMPLE_PROJECT, app.path(), {{"MODBUS_PORT", "502"}}, &error))
        << qPrintable(error);

    ReadBack dictionary(FixtureProject::dictionaryDatabasePath(app.path()));
    const auto index = dictionary.rows("select name, general_table, device_table from table_index");
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index[0][0].toString(), "Modbus TCP");

    const auto general = dictionary.rows(QString("select block_size, bit_block_size from %1").arg(index[0][1].toString()));
    ASSERT_EQ(general.size(), 1);
    EXPECT_EQ(general[0][0].toInt(), 125);
    EXPECT_EQ(general[0][1].toInt(), 2008);

    const QString types = index[0][2].toString();
    EXPECT_EQ(dictionary.columns(types),
              QStringList({"pattern", "type", "start", "end", "address_group_index", "description", "prefix_symbol",
                           "data_size", "catch_table", "multiple_rule", "base", "blocksize", "label_index", "continue"}));
    const auto rows = dictionary.rows(QString("select pattern, type, multiple_rule, continue from %1").arg(types));
    // The order of the rows matters. The bit form in row 0 takes HR20.3 and HR20.15 (bits 0 to 15,
    // with 1[0-5] tried before a single digit), while the plain HR(\d+) in row 3 can already match
    // the HR20 in front of the dot, so it has to come later.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0][0].toString(), "HR(\\d+\\.(?:1[0-5]|\\d))");
    EXPECT_EQ(rows[0][2].toString(), "dot-dec:r");
    EXPECT_EQ(rows[3][0].toString(), "HR(\\d+)");
    EXPECT_EQ(rows[3][1].toInt(), 2);
    EXPECT_EQ(rows[3][3].toString(), "N");
}

// The sample's recipes in the compiled run-time form: the static data, the
// recipe tag map and a value table of device bytes.
TEST(FixtureProject, RecipesAreWrittenAsTheCompiledRecipeDatabase)
{
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::buildFromFile(HMI_SAMPLE_PROJECT, app.path(), {{"MODBUS_PORT", "1502"}}, &error))
        << qPrintable(error);
    const ReadBack recipes(app.filePath("reserve/Recipe/recipe.db"));
    // SQLite compares these names byte by byte, so the capital V of Value_1 sorts before the small
    // letters, and "rcp" before "recipe" because c comes before e.
    EXPECT_EQ(recipes.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (QList<QVariantList>{{"Value_1"}, {"rcp_grp_setting"}, {"rcp_item_field_setting"}, {"rcp_tag_map_setting"},
                                   {"recipeGroup"}, {"recipeRowTagMap"}}));
    // value(1) is the row with the second lowest rcpID, here 20, or an empty row if there is none,
    // so a missing recipe fails the comparison and does not crash the test. The text column is
    // filled up to 10 bytes: "medium" and four zero bytes. The length 10 is passed because a
    // QByteArray made from the bare literal would stop at the first zero.
    EXPECT_EQ(recipes.rows("SELECT rcpID, hex([1]), hex([2]), [3] FROM Value_1 ORDER BY rcpID").value(1),
              (QVariantList{20, "3200", "0000003F", QByteArray("medium\0\0\0\0", 10)}));
    EXPECT_EQ(recipes.rows("SELECT rcpGrpID FROM rcp_item_field_setting"), QList<QVariantList>{{1}});

    QDataStream tagMap(recipes.rows("SELECT setting FROM rcp_tag_map_setting").value(0).value(0).toByteArray());
    // Must match the version the setting was written with, because the byte form of Qt's types can
    // depend on it.
    tagMap.setVersion(QDataStream::Qt_4_8);
    QMap<int, QString> names;
    QMap<int, int> connections;
    // Both maps sit in one blob, names first, and have to be read in that order. 30000 ("R>0") has
    // a name but no connection; 30001 to 30003 are joined to the project tags 1, 3 and 4.
    tagMap >> names >> connections;
    EXPECT_EQ(names, (QMap<int, QString>{{30000, "R>0"}, {30001, "R>0_0"}, {30002, "R>0_1"}, {30003, "R>0_2"}}));
    EXPECT_EQ(connections, (QMap<int, int>{{30001, 1}, {30002, 3}, {30003, 4}}));
}

// Two builds into one folder with different ids and names: had the second added to the first
// database, three rows would come back, not one.
TEST(FixtureProject, RebuildReplacesTheOldProject)
{
    TempAppDir app;
    ASSERT_TRUE(FixtureProject::build(parse(R"J({"tags": [{"id": 1, "name": "a", "address": "HR1"},
                                                          {"id": 2, "name": "b", "address": "HR2"}]})J"),
                                      app.path()));
    ASSERT_TRUE(FixtureProject::build(parse(R"J({"tags": [{"id": 9, "name": "c", "address": "HR3"}]})J"), app.path()));
    ReadBack project(FixtureProject::projectDatabasePath(app.path()));
    const auto tags = project.rows("select id, name from custom_tag_table");
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0][1].toString(), "c");
}

TEST(FixtureProject, BadDescriptionsFailWithAClearMessage)
{
    struct Case { const char *json; const char *expected; };
    // Row numbers in the messages count from 0, so the 5 behind the first node is row 1. The id
    // cases test the edges of the reserved ranges: 20000 and 60000 are refused, while 19999 passes
    // in the description that fails at 60000, and 0 passes beside -20. The delimiter J is needed
    // where the JSON holds a closing parenthesis followed by a quote, as after undefined(), which
    // would end a plain raw string.
    const Case cases[] = {
        {R"({"tags": [{"id": 1, "name": "no address"}]})", "custom_tag_table row 0 lacks \"address\""},
        {R"({"links": [{"id": 1}]})", "LINK row 0 lacks \"name\""},
        {R"({"nodes": [{"id": 1, "link": 1}, 5]})", "NODE row 1 is not an object"},
        {R"({"dictionaries": [{"types": []}]})", "dictionary 0 has no \"model\""},
        {R"({"recipes": [{"id": 1, "fields": [{"id": 1, "tag": "none"}]}]})",
         "recipes: recipe field 1 names no tag of the project"},
        {R"({"security": {"users": [{"password": "1"}]}})", "a security user lacks \"id\""},
        {R"({"security": {"settings": {"NoSuchSetting": "1"}}})", "no security setting \"NoSuchSetting\""},
        {R"J({"macros": [{"name": "Broken", "lua": "x = = 1"}]})J",
         "macro \"Broken\" does not compile: [string \"Broken\"]:1: unexpected symbol near '='"},
        {R"({"modbusServer": {"coils": {"0": "none"}}})", "modbusServer coils: no tag \"none\""},
        {R"({"tags": [{"id": 1, "name": "t", "address": "HR1"}], "modbusServer": {"holdingRegisters": {"65536": "t"}}})",
         "modbusServer holdingRegisters: \"65536\" is no Modbus address"},
        {R"J({"macros": [{"name": "A", "lua": "x = 1"}], "globalMacros": {"closeMacro": "Nope"}})J",
         "closeMacro \"Nope\" is not among the macros"},
        {R"J({"macros": [{"name": "Trial", "lua": "undefined()"}]})J",
         "macro \"Trial\" does not compile: [string \"Trial\"]:1: attempt to call global 'undefined' (a nil value)"},
        {R"({"tags": [{"id": 20000, "name": "low", "address": "HR1"}]})",
         "tag \"low\" has the id 20000, which the runtime reserves (20000 to 21000 for system tags, 30000 to 60000 "
         "for recipe tags)"},
        {R"({"tags": [{"id": 19999, "name": "ok", "address": "HR1"}, {"id": 60000, "name": "high", "address": "HR2"}]})",
         "tag \"high\" has the id 60000, which the runtime reserves (20000 to 21000 for system tags, 30000 to 60000 "
         "for recipe tags)"},
        // The database takes a text holding a number as that number.
        {R"({"tags": [{"id": "20500", "name": "text", "address": "HR1"}]})",
         "tag \"text\" has the id 20500, which the runtime reserves (20000 to 21000 for system tags, 30000 to 60000 "
         "for recipe tags)"},
        {R"({"tags": [{"id": " 30000 ", "name": "padded", "address": "HR1"}]})",
         "tag \"padded\" has the id 30000, which the runtime reserves (20000 to 21000 for system tags, 30000 to "
         "60000 for recipe tags)"},
        {R"({"tags": [{"id": -1, "name": "minus", "address": "HR1"}]})",
         "tag \"minus\" has the id -1: tag ids are 0 or more"},
        {R"({"tags": [{"id": 0, "name": "zero", "address": "HR1"}, {"id": "-20", "name": "text", "address": "HR2"}]})",
         "tag \"text\" has the id -20: tag ids are 0 or more"},
        {R"({"tags": [{"id": "t1", "name": "word", "address": "HR1"}]})",
         "tag \"word\" has the id \"t1\", which is not a whole number"},
        {R"({"tags": [{"id": 7.5, "name": "half", "address": "HR1"}]})",
         "tag \"half\" has the id 7.5, which is not a whole number"},
        {R"({"tags": [{"id": true, "name": "flag", "address": "HR1"}]})",
         "tag \"flag\" has the id true, which is not a whole number"},
    };
    for (const Case &c : cases) {
        TempAppDir app;
        QString error;
        EXPECT_FALSE(FixtureProject::build(parse(c.json), app.path(), &error)) << c.json;
        EXPECT_EQ(error, QString::fromUtf8(c.expected)) << c.json;
    }
}

TEST(FixtureProject, ModbusServerMapsAreWrittenAsTheCompilerWritesThem)
{
    TempAppDir app;
    // The keys are Modbus addresses given as texts. As texts "10" sorts before "2", which is also
    // how QJsonObject keeps them, so the builder has to order by number for the file to hold 2
    // before 10.
    const char *json = R"({"tags": [{"id": 7, "name": "a", "address": "HR1"}, {"id": 300, "name": "b", "address": "DO1"}],
                           "modbusServer": {"holdingRegisters": {"10": "a", "2": "b"}, "coils": {"65535": "b"}}})";
    QString error;
    ASSERT_TRUE(FixtureProject::build(parse(json), app.path(), &error)) << qPrintable(error);
    // Version word, count, then address and tag id by address, big-endian.
    struct Case { const char *file; QByteArray body; };
    // The first body traced: 00000002 is the count, 0002 0000012c is address 2 with tag 300 ("b"),
    // and 000a 00000007 is address 10 with tag 7 ("a"). An address takes two bytes and an id four,
    // so 65535 is ffff. A table the description leaves out is still written, with the count 0.
    const Case cases[] = {
        {"compile/hr_tag_id_map", QByteArray::fromHex("00000002" "00020000012c" "000a00000007")},
        {"compile/coil_tag_id_map", QByteArray::fromHex("00000001" "ffff0000012c")},
        {"compile/ir_tag_id_map", QByteArray::fromHex("00000000")},
        {"compile/discrete_tag_id_map", QByteArray::fromHex("00000000")},
    };
    for (const Case &c : cases) {
        QFile file(app.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        const QByteArray bytes = file.readAll();
        // Skips the four bytes of the version word, which the stream below checks on its own, so
        // the expected bytes do not change with the application version.
        EXPECT_EQ(bytes.mid(4).toHex(), c.body.toHex()) << c.file;
        KDataStream stream(bytes);
        EXPECT_EQ(stream.KVersion(), KDataStream::applicationKVersion()) << c.file;
    }
}

// Keys left out of the description take defaults: stop bits 0, parity 0, no read cache and a
// timeout of 3000. The baud rate is given as a text and reads back as a number.
TEST(FixtureProject, TheModbusRtuSlaveSettingKeepsWhatItIsGivenAndDefaultsTheRest)
{
    TempAppDir app;
    const char *json = R"({"modbusRtuSlave": {"enabled": true, "port": "COM3", "baud": "38400", "dataBits": 8,
                                              "station": 12, "preventTimeout": true}})";
    QString error;
    ASSERT_TRUE(FixtureProject::build(parse(json), app.path(), &error)) << qPrintable(error);
    MbRTUSlaveSetting setting;
    // read() takes no path: it finds the file through the application folder, which `app` has
    // pointed at the built project, so `app` must still exist at this call.
    ASSERT_TRUE(MbRTUSlaveSettingFile::read(setting, &error)) << qPrintable(error);
    EXPECT_TRUE(setting.isEnabled());
    EXPECT_EQ(setting.getDevStr(), QStringLiteral("COM3"));
    EXPECT_EQ(setting.getDevType(), 16u);
    EXPECT_EQ(setting.getBaudrate(), 38400);
    EXPECT_EQ(setting.getDataBits(), 8);
    EXPECT_EQ(setting.getStopBits(), 0);
    EXPECT_EQ(setting.getParity(), 0);
    EXPECT_EQ(setting.getStationNo(), 12);
    EXPECT_FALSE(setting.forceUsingReadCache());
    EXPECT_EQ(setting.tagsRwTimeout(), 3000u);
    EXPECT_TRUE(setting.preventTimeout());
}

// A macro's id is its position in the description, counted from 0; the mapping turns names into
// ids, and the pool is read by id.
TEST(FixtureProject, MacrosAreCompiledIntoThePoolInTheirOrder)
{
    TempAppDir app;
    QString error;
    // Second calls a function that does not exist. It is accepted because trialRun is false; a
    // call of the same function without that key fails the build in
    // BadDescriptionsFailWithAClearMessage.
    ASSERT_TRUE(FixtureProject::build(parse(R"J({"macros": [
        {"name": "First", "lua": "x = 1"},
        {"name": "Second", "trialRun": false, "lua": ["undefined()", "y = 2"]}]})J"), app.path(), &error))
        << qPrintable(error);
    QHash<QString, int> mapping;
    ASSERT_TRUE(CompiledMacroFiles::readMapping(app.filePath("compile/macros/mapping"), mapping));
    EXPECT_EQ(mapping, (QHash<QString, int>{{"First", 0}, {"Second", 1}}));
    // The pool keeps each macro's checked Lua text.
    const QByteArray texts[] = {"x = 1", "undefined()\ny = 2"};
    // Lua given as an array is joined with line feeds between the lines and none at the end, as
    // the second text shows.
    for (int id : {0, 1}) {
        const auto macro = CompiledMacroFiles::loadMacro(app.filePath("compile/macros/pool"), id);
        ASSERT_TRUE(macro) << id;
        EXPECT_EQ(macro->code, texts[id]) << id;
    }
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(app.filePath("compile/macros/pool"), 2));
}

// Macros in the macro language go through the editor's compiler, with the
// description's tags, links and function generator points.
TEST(FixtureProject, TextMacrosAreCompiledWithTheProjectsTags)
{
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(parse(R"J({
        "links": [{"id": 1, "name": "InternalMemory", "driver": "internal"}, {"id": 2, "name": "PLC", "driver": "plc"}],
        "tags": [{"id": 5, "name": "level", "link": 2, "type": 4, "address": "HR1"},
                 {"id": 6, "name": "copy", "link": 1, "type": 4, "address": "@0"},
                 {"id": 7, "name": "report", "link": 1, "type": 8, "address": "@10", "scale": 8}],
        "settings": {"function_generator_data": "0^a,0:@:100^a,#level"},
        "macros": [
            {"name": "Lua", "lua": "x = 1"},
            {"name": "Main", "text": ["MMOV(#level, #copy)", "Half()", "REPORTERR(#report)"]},
            {"name": "Half", "text": "#copy = FG(0, #level, 0)"}]})J"), app.path(), &error))
        << qPrintable(error);
    QHash<QString, int> mapping;
    ASSERT_TRUE(CompiledMacroFiles::readMapping(app.filePath("compile/macros/mapping"), mapping));
    EXPECT_EQ(mapping, (QHash<QString, int>{{"Lua", 0}, {"Main", 1}, {"Half", 2}}));
    const auto main = CompiledMacroFiles::loadMacro(app.filePath("compile/macros/pool"), 1);
    ASSERT_TRUE(main);
    // A tag becomes tag.__tag__ followed by its id: level is 5, copy is 6. The called macro Half
    // is put in front as __func__0, followed by the stamp line and Main's own lines. _REPORTERR
    // gets the bare id 7, not the tag's value.
    EXPECT_EQ(main->code.toStdString(),
              "function __func__0()\r\n"
              "tag.__tag__6 = _FG(0,0,100,\"tag.__tag__5\",\"tag.__tag__5\",0)\r\n"
              "end\r\n--start--qzt_main_stamp_0x001\r\n"
              "_MMOV(\"tag.__tag__5\",\"tag.__tag__6\")\r\n__func__0()\r\n_REPORTERR(7)\r\n\r\n");
    // The carry data without the compile-time tag lists.
    EXPECT_EQ(main->infoLists, (QList<QList<QVariant>>{{}, {}, {}}));
    const auto half = CompiledMacroFiles::loadMacro(app.filePath("compile/macros/pool"), 2);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->code.toStdString(), "tag.__tag__6 = _FG(0,0,100,\"tag.__tag__5\",\"tag.__tag__5\",0)\r\n");
}

// Block moves and statistics take their command lists from the links'
// address dictionaries; the runtime reads them as the macro's info lists.
TEST(FixtureProject, TextMacroBlocksCarryTheirCommandListsFromTheDictionaries)
{
    TempAppDir app;
    QString error;
    // The source words HR10 to HR12 end exactly at the dictionary's last address 12 and stay
    // within its block size of 4, so a single command covers them.
    ASSERT_TRUE(FixtureProject::build(parse(R"J({
        "links": [{"id": 1, "name": "InternalMemory", "driver": "internal", "model": "Memory"},
                  {"id": 2, "name": "PLC", "driver": "plc", "model": "Words"}],
        "tags": [{"id": 5, "name": "source", "link": 2, "type": 4, "address": "HR10"},
                 {"id": 6, "name": "copy", "link": 1, "type": 4, "address": "@0"},
                 {"id": 7, "name": "total", "link": 1, "type": 4, "address": "@20"}],
        "dictionaries": [
            {"model": "Words", "blockSize": 4, "bitBlockSize": 8, "types": [
                {"pattern": "HR(\\d+)", "type": 2, "start": "1", "end": "12", "group": 1, "prefix": "HR",
                 "dataSize": 2, "blocksize": 4}]},
            {"model": "Memory", "blockSize": 100, "bitBlockSize": 100, "types": [
                {"pattern": "@(\\d+)", "type": 2, "start": "0", "end": "999", "group": 1, "prefix": "@",
                 "dataSize": 2, "blocksize": 100}]}],
        "macros": [{"name": "Blocks", "text": ["BMOV(#source, #copy, 3)", "#total = SUM(#copy, 3)"]}]})J"), app.path(), &error))
        << qPrintable(error);
    const auto blocks = CompiledMacroFiles::loadMacro(app.filePath("compile/macros/pool"), 0);
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->code.toStdString(),
              "_BMOV(\"tag.__tag__5\", 3, \"tag.__tag__6\", 4)\r\ntag.__tag__7 = _SUM(6, 5)\r\n");
    // Numbers in the code are indexes into these lists. _BMOV uses list 3, the command for HR10,
    // and list 4, the command for @0; _SUM(6, 5) gets copy's tag id 6 and list 5 with the
    // addresses @0 to @2. The first three lists are empty, as in
    // TextMacrosAreCompiledWithTheProjectsTags, so this macro's own lists start at 3.
    const QList<QList<QVariant>> expected{{}, {}, {}, {3, "HR10", 3}, {3, "@0", 3}, {"@0", "@1", "@2"}};
    EXPECT_EQ(blocks->infoLists, expected);
}

TEST(FixtureProject, ATextMacroThatDoesNotCompileFailsWithTheEditorsMessage)
{
    const struct
    {
        const char *macros;
        const char *expected;
    } cases[] = {
        {R"J([{"name": "Bad", "text": ["x = 1", "#nothing = 2"]}])J",
         "macro \"Bad\" does not compile: Syntax error at line 2: Tag name 'nothing' doesn't exist"},
        {R"J([{"name": "Bad", "text": ["x = 1", "REPORTERR(#level)"]}])J",
         "macro \"Bad\" does not compile: Syntax error at line 2: argument must be a tag(Internal memory/FRAM)"},
        {R"J([{"name": "Bad", "text": "FG(0, 1, 1)"}])J",
         "macro \"Bad\" does not compile: Syntax error at line 1: invalid 1st argument: there is no function"},
        {R"J([{"name": "Bad", "text": "Sub()"}, {"name": "Sub", "text": "x = = 1"}])J",
         "macro \"Bad\" does not compile: Syntax error at line 0: Syntax error in sub macro [Sub]"},
    };
    for (const auto &c : cases) {
        TempAppDir app;
        QString error;
        // The shared tag and the case's macros are joined as text: the prefix opens the object and
        // the added brace closes it. The tag lies on link 2 with a device address, so REPORTERR,
        // which wants internal memory, refuses it.
        const QByteArray json = QByteArray(R"J({"tags": [{"id": 5, "name": "level", "link": 2, "address": "HR1"}],
                                                "macros": )J") + c.macros + "}";
        EXPECT_FALSE(FixtureProject::build(parse(json.constData()), app.path(), &error)) << c.macros;
        EXPECT_EQ(error, QString::fromUtf8(c.expected)) << c.macros;
    }
}

TEST(FixtureProject, TheScreenTableNamesEachScreensMacrosAndTheProjects)
{
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(parse(R"J({
        "screens": [
            {"id": 3, "name": "Three", "width": 100, "height": 80, "openMacro": "B", "loopingMacro": "A",
             "loopingInterval": 1000, "closeMacro": "C"},
            {"id": 4, "name": "Four", "width": 100, "height": 80, "loopingMacro": "C"},
            {"id": 5, "name": "Five", "width": 100, "height": 80}],
        "globalMacros": {"loopingMacro": "B", "loopingInterval": 500, "openMacro": "A"},
        "macros": [{"name": "A", "lua": "x = 1"}, {"name": "B", "lua": "x = 2"}, {"name": "C", "lua": "x = 3"}]})J"),
                                      app.path(), &error))
        << qPrintable(error);
    ScreenMacroMap table;
    ASSERT_TRUE(CompiledMacroFiles::readScreenMacroMap(app.filePath("compile/macros/screen"), table));
    // The outer key is the screen. The inner key is 0 for the opening, 1 for the looping and 2 for
    // the closing macro, and the list holds the macro's id and, for looping, the interval. Screen
    // 3 opens with B, id 1, and loops A, id 0, at 1000. Screen 4 names no interval and gets 5000.
    // Screen 5 has no macros and so no entry. The project's own macros stand under
    // ProjectScreenId.
    const ScreenMacroMap expected{
        {3, {{0, {1}}, {1, {0, 1000}}, {2, {2}}}},
        {4, {{1, {2, 5000}}}},
        {CompiledMacroFiles::ProjectScreenId, {{0, {0}}, {1, {1, 500}}}},
    };
    EXPECT_EQ(table, expected);
}

// A group's id is its position in the list, so Busy is 1 and Fast is 2. Plain has no trigger and
// gets no entry, yet it still counts, or the ids after it would shift.
TEST(FixtureProject, DataLoggerTriggersAreWrittenUnderTheGroupsPositions)
{
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(parse(R"J({"dataloggers": [
        {"name": "Plain"},
        {"name": "Busy", "trigger": {"tag": 2, "interval": 1500, "whenChanged": true, "activeTag": 3,
                                     "intervalTag": 4, "backupTag": 5, "clearTag": 6}},
        {"name": "Fast", "trigger": {"highPrecision": 50}}]})J"), app.path(), &error))
        << qPrintable(error);
    DataLoggerTrigger trigger;
    ASSERT_TRUE(DataLoggerTriggerFile::read(trigger, &error)) << qPrintable(error);
    EXPECT_FALSE(trigger.isGroupIDexist(0));
    // The order is part of the check: trigger tag 2, then clear 6, backup 5, active 3 and interval
    // 4, which is not the order of the keys in the description.
    EXPECT_EQ(trigger.getAllTagIDs(), (QList<int>{2, 6, 5, 3, 4}));
    EXPECT_TRUE(trigger.isUseInterval(1));
    EXPECT_EQ(trigger.getTriggerInterval(1), 1500);
    EXPECT_TRUE(trigger.isTriggerWhenChanged(1));
    // highPrecision takes the place of the plain interval: group 2 keeps its 50 in a value of its
    // own and reports no normal interval.
    EXPECT_FALSE(trigger.isUseInterval(2));
    EXPECT_TRUE(trigger.getUseHighPrecisionInterval(2));
    EXPECT_EQ(trigger.getHighPrecisionInterval(2), 50);
}

// A model name is free text and may hold characters with a meaning in SQL. It must be stored
// unchanged as data, while the name of its device table has to consist of characters an identifier
// may hold.
TEST(FixtureProject, ModelNamesCannotReachIntoTheStatement)
{
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(parse(R"J({"dictionaries": [{"model": "x; DROP TABLE table_index; --",
                                                                   "types": [{"pattern": "D(\\d+)", "type": 2}]}]})J"),
                                      app.path(), &error))
        << qPrintable(error);
    ReadBack dictionary(FixtureProject::dictionaryDatabasePath(app.path()));
    const auto index = dictionary.rows("select name, device_table from table_index");
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(index[0][0].toString(), "x; DROP TABLE table_index; --");
    // The device table's name goes into this statement without quotes, so the query finds its row
    // only if that name is a plain identifier.
    EXPECT_EQ(dictionary.rows(QString("select pattern from %1").arg(index[0][1].toString())).size(), 1);
}

// Covers three failures in turn: a placeholder without a value, JSON that ends inside an array,
// and a file that does not exist. The checks compare just a part of each message, which leaves the
// wording around it free.
TEST(FixtureProject, DescriptionFileNeedsEveryDefine)
{
    TempAppDir app;
    QString error;
    EXPECT_FALSE(FixtureProject::buildFromFile(HMI_SAMPLE_PROJECT, app.path(), {}, &error));
    EXPECT_TRUE(error.endsWith("\"MODBUS_PORT\" is not defined")) << qPrintable(error);

    ASSERT_TRUE(app.writeFile("broken.json", "{\"tags\": ["));
    EXPECT_FALSE(FixtureProject::buildFromFile(app.filePath("broken.json"), app.path(), {}, &error));
    EXPECT_TRUE(error.contains("at offset")) << qPrintable(error);

    EXPECT_FALSE(FixtureProject::buildFromFile(app.filePath("missing.json"), app.path(), {}, &error));
    EXPECT_TRUE(error.startsWith("cannot read")) << qPrintable(error);
}

TEST(FixtureProject, SettingsRecordCarriesTheLinkAddresses)
{
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::buildFromFile(HMI_SAMPLE_PROJECT, app.path(), {{"MODBUS_PORT", "15020"}}, &error))
        << qPrintable(error);

    QFile file(FixtureProject::systemSettingsPath(app.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    KDataStream stream(&file, KDataStream::Read);
    SystemVariableSettings settings;
    stream >> settings;
    // QDataStream throws nothing on short or bad data and may leave the settings partly filled;
    // the status is what tells.
    ASSERT_EQ(stream.status(), QDataStream::Ok);
    EXPECT_EQ(stream.KVersion(), KDataStream::applicationKVersion());

    const auto links = settings.linkIPSetting();
    ASSERT_TRUE(links.contains(2));
    // Two nodes, both the test slave, between which the tag im_node picks.
    ASSERT_EQ(links.value(2).size(), 2);
    for (const auto &node : links.value(2)) {
        EXPECT_EQ(node.first, "127.0.0.1");
        EXPECT_EQ(node.second, "15020");
    }
    EXPECT_EQ(settings.linkNodeIndexTags(), (QHash<int, int>{{2, 9}}));
    // Keys the description leaves alone keep a new project's defaults.
    EXPECT_EQ(settings.getData(SUBLINK_STATUS_REFRESH_TIME), SystemVariableSettings().getData(SUBLINK_STATUS_REFRESH_TIME));
}

// A setting's value must be a JSON string: true is refused and not turned into a text.
TEST(FixtureProject, SettingsMustBeTexts)
{
    TempAppDir app;
    QString error;
    EXPECT_FALSE(FixtureProject::build(parse(R"({"settings": {"fram_is_file": true}})"), app.path(), &error));
    EXPECT_EQ(error, "setting \"fram_is_file\" is not a text");
}

TEST(FixtureProject, FurtherDescriptionsAddTheirRowsScreensAndSettings)
{
    TempAppDir app;
    QString error;
    const QString s7 = QFileInfo(QStringLiteral(HMI_SAMPLE_PROJECT)).dir().filePath("sample_s7.json");
    ASSERT_TRUE(FixtureProject::buildFromFiles({HMI_SAMPLE_PROJECT, s7}, app.path(),
                                               {{"MODBUS_PORT", "15020"}, {"S7_PORT", "10102"}}, &error))
        << qPrintable(error);

    ReadBack project(FixtureProject::projectDatabasePath(app.path()));
    const auto links = project.rows("SELECT LINKID, DRIVER, PLC_MODEL FROM LINK ORDER BY LINKID");
    ASSERT_EQ(links.size(), 4);
    // By LINKID the new link 3 comes third, ahead of the sample's last link, which has a higher
    // number.
    EXPECT_EQ(links[2][1].toString(), "s7_iso_tcp_drv");
    EXPECT_EQ(links[2][2].toString(), "ISO on TCP");
    EXPECT_EQ(project.rows("SELECT id FROM custom_tag_table WHERE connector_id = 3").size(), 5);
    EXPECT_EQ(project.rows("SELECT address FROM custom_tag_table WHERE connector_id = 3 ORDER BY id").first().first(),
              "DB1.DBW0");
    EXPECT_TRUE(QFile::exists(app.filePath("compile/screens/40")));
    EXPECT_TRUE(QFile::exists(app.filePath("compile/screens/1")));

    const auto sockets = linkSockets(app.path());
    // Link 2 has one socket here, while the sample alone gives it two
    // (SettingsRecordCarriesTheLinkAddresses), so the later description's link addresses take the
    // place of the sample's for this link.
    EXPECT_EQ(sockets.value(2), (QList<QPair<QString, QString>>{{"127.0.0.1", "15020"}}));
    EXPECT_EQ(sockets.value(3), (QList<QPair<QString, QString>>{{"127.0.0.1", "10102"}}));

    // A name only the further description uses must be defined too.
    EXPECT_FALSE(FixtureProject::buildFromFiles({HMI_SAMPLE_PROJECT, s7}, app.path(), {{"MODBUS_PORT", "15020"}},
                                                &error));
    EXPECT_TRUE(error.contains("\"S7_PORT\" is not defined")) << qPrintable(error);
}

// The demo adds every device family's description to the sample at once:
// their links, nodes and tags must not take each other's numbers.
TEST(FixtureProject, EveryFamilysDescriptionAddsToTheSampleTogether)
{
    TempAppDir app;
    QString error;
    const QDir fixtures = QFileInfo(QStringLiteral(HMI_SAMPLE_PROJECT)).dir();
    QStringList files{QStringLiteral(HMI_SAMPLE_PROJECT)};
    for (const char *family : {"sample_s7.json", "sample_df1.json", "sample_melsecq.json", "sample_omron.json",
                               "sample_keyence.json", "sample_melsec_ethernet.json", "sample_fenmar.json"})
        files << fixtures.filePath(QLatin1String(family));
    ASSERT_TRUE(FixtureProject::buildFromFiles(files, app.path(),
                                               {{"MODBUS_PORT", "15020"}, {"S7_PORT", "10102"},
                                                {"LINK_IP_DATA", "2:127.0.0.1&15020$%"}},
                                               &error))
        << qPrintable(error);
    ReadBack project(FixtureProject::projectDatabasePath(app.path()));
    for (int link : {3, 4, 5, 6, 8, 9, 10, 11, 30})
        EXPECT_FALSE(project.rows(QStringLiteral("SELECT id FROM custom_tag_table WHERE connector_id = %1").arg(link))
                         .isEmpty())
            << link;
}

TEST(FixtureProject, TheOmronDescriptionAddsItsLinkWithTheLinksSockets)
{
    TempAppDir app;
    QString error;
    const QString omron = QFileInfo(QStringLiteral(HMI_SAMPLE_PROJECT)).dir().filePath("sample_omron.json");
    // LINK_IP_DATA holds an entry per link: the link's number, a colon, the host, & and the port,
    // closed by $%. The entry that starts with 4 thus becomes the socket with port 19600 under
    // link 4 below.
    ASSERT_TRUE(FixtureProject::buildFromFiles({HMI_SAMPLE_PROJECT, omron}, app.path(),
                                               {{"MODBUS_PORT", "15020"},
                                                {"LINK_IP_DATA", "2:127.0.0.1&15020$%4:127.0.0.1&19600$%"}},
                                               &error))
        << qPrintable(error);

    ReadBack project(FixtureProject::projectDatabasePath(app.path()));
    const auto links = project.rows("SELECT DRIVER, PLC_MODEL FROM LINK WHERE LINKID = 4");
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0][0].toString(), "omron_fins_eth_drv");
    EXPECT_EQ(links[0][1].toString(), "Omron FINS TCP");
    EXPECT_EQ(project.rows("SELECT id FROM custom_tag_table WHERE connector_id = 4").size(), 6);

    const auto sockets = linkSockets(app.path());
    EXPECT_EQ(sockets.value(2), (QList<QPair<QString, QString>>{{"127.0.0.1", "15020"}}));
    EXPECT_EQ(sockets.value(4), (QList<QPair<QString, QString>>{{"127.0.0.1", "19600"}}));
}

// The builder names each tag whose address its internal-memory link's
// plug-in does not take (bit digits are hexadecimal, lower case), and no
// other tag; a description file built with notes gets them too.
TEST(FixtureProject, TellsTheTagsWhoseAddressTheInternalMemoryPluginHasNot)
{
    // A single bit digit from 0 to f is taken, so f is bit 15; the two digits of .10 and .99 are
    // refused, as is the capital F. A "2-" in front of the address is accepted, the same form as
    // the sample's "2-HR2".
    const struct
    {
        const char *address;
        bool taken;
    } cases[] = {{"@400", true},     {"@400.3", true},   {"@400.f", true},   {"$12.a", true},
                 {"2-@400.3", true}, {"@400.10", false}, {"@400.99", false}, {"@400.zz", false},
                 {"@3.F", false},    {"$12345", false},  {"@1234567", false}};
    QJsonArray tags;
    int id = 1;
    for (const auto &c : cases)
        tags.append(QJsonObject{{"id", id++}, {"name", QString::fromLatin1(c.address)}, {"link", 1}, {"type", 0},
                                {"address", QString::fromLatin1(c.address)}});
    // The same texts on a link of another plug-in are not its business.
    tags.append(QJsonObject{{"id", id++}, {"name", "other"}, {"link", 2}, {"type", 0}, {"address", "@400.10"}});
    const QJsonObject description{
        {"links", QJsonArray{QJsonObject{{"id", 1}, {"name", "Memory"}, {"driver", "internal"}},
                             QJsonObject{{"id", 2}, {"name", "PLC"}, {"driver", "mb_tcp_slave_drv"}}}},
        {"tags", tags}};

    const QStringList notes = FixtureAddresses::notes(description);
    QStringList expected;
    // Builds the expected notes from the table, in the order of the tags. A tag's name equals its
    // address here, so arg() can put the same text into both places marked %1.
    for (const auto &c : cases) {
        if (!c.taken)
            expected << QStringLiteral("tag %1 of link 1: the Internal Memory driver has no address %1")
                            .arg(QLatin1String(c.address));
    }
    EXPECT_EQ(notes, expected);

    TempAppDir app;
    const QString file = app.filePath(QStringLiteral("description.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(description).toJson());
    out.close();
    QStringList built;
    QString error;
    // Notes do not stop a build: it succeeds although six of the addresses are refused.
    EXPECT_TRUE(FixtureProject::buildFromFiles({file}, app.path(), {}, &error, &built)) << qPrintable(error);
    EXPECT_EQ(built, expected);
}

// A group whose value table SQLite cannot hold is refused with the limit.
TEST(FixtureProject, ARecipeGroupPastTheColumnLimitIsRefusedWithTheLimit)
{
    TempAppDir app;
    QJsonArray fields;
    // 2000 fields and the recipe id make 2001 columns, one more than the 2000 SQLite allows by
    // default, so 1999 fields is the largest group. The fields all share one tag, since their
    // number alone matters here.
    for (int field = 1; field <= 2000; ++field)
        fields.append(QJsonObject{{"id", field}, {"tag", "level"}});
    const QJsonObject description{
        {"tags", QJsonArray{QJsonObject{{"id", 1}, {"name", "level"}, {"address", "HR1"}}}},
        {"recipes", QJsonArray{QJsonObject{{"id", 1}, {"name", "Wide"}, {"fields", fields}}}}};
    QString error;
    EXPECT_FALSE(FixtureProject::build(description, app.path(), &error));
    EXPECT_EQ(error, "recipes: recipe group 1 has 2000 fields: a group holds at most 1999, the columns of its value "
                     "table beside the recipe id");
}

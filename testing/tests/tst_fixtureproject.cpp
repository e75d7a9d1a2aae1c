#include "compiledmacrofiles.h"
#include "fixtureproject.h"
#include "kdatastream.h"
#include "systemvariablesettings.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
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
    explicit ReadBack(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "readback");
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.open();
    }
    ~ReadBack() { QSqlDatabase::removeDatabase("readback"); }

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

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(FixtureProject, SampleProjectReadsBackAsTheRuntimeReadsIt)
{
    TempAppDir app;
    QString error;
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
    ASSERT_EQ(links.size(), 2);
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
    EXPECT_TRUE(internalNode[0][0].isNull());
    EXPECT_TRUE(internalNode[0][1].isNull());

    EXPECT_EQ(project.rows("SELECT NodeID, TagID FROM SUBLINK_STATUS WHERE LINKID = 2 ;").size(), 0);
    EXPECT_TRUE(project.rows("SELECT * FROM sqlite_master WHERE type = 'table' AND name = 'comunicator_table';").isEmpty());

    const auto tags = project.rows("select id,data_type,scan_time,connector_id,address,scale,addition,access,name"
                                   " from custom_tag_table order by id");
    ASSERT_EQ(tags.size(), 9);
    EXPECT_EQ(tags[3][4].toString(), "HR20");
    EXPECT_EQ(tags[3][5].toInt(), 10);
    EXPECT_EQ(tags[4][4].toString(), "2-HR2");
    EXPECT_EQ(tags[7][8].toString(), "im_nv");
    EXPECT_EQ(tags[8][8].toString(), "TracePadTag");
    EXPECT_EQ(tags[8][0].toInt(), 41);
    EXPECT_EQ(tags[0][2].toInt(), 1);
    EXPECT_EQ(tags[0][7].toInt(), 1);
}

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
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0][0].toString(), "HR(\\d+\\.(?:1[0-5]|\\d))");
    EXPECT_EQ(rows[0][2].toString(), "dot-dec:r");
    EXPECT_EQ(rows[3][0].toString(), "HR(\\d+)");
    EXPECT_EQ(rows[3][1].toInt(), 2);
    EXPECT_EQ(rows[3][3].toString(), "N");
}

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
    const Case cases[] = {
        {R"({"tags": [{"id": 1, "name": "no address"}]})", "custom_tag_table row 0 lacks \"address\""},
        {R"({"links": [{"id": 1}]})", "LINK row 0 lacks \"name\""},
        {R"({"nodes": [{"id": 1, "link": 1}, 5]})", "NODE row 1 is not an object"},
        {R"({"dictionaries": [{"types": []}]})", "dictionary 0 has no \"model\""},
        {R"J({"macros": [{"name": "Broken", "lua": "x = = 1"}]})J",
         "macro \"Broken\" does not compile: [string \"Broken\"]:1: unexpected symbol near '='"},
        {R"J({"macros": [{"name": "Trial", "lua": "undefined()"}]})J",
         "macro \"Trial\" does not compile: [string \"Trial\"]:1: attempt to call global 'undefined' (a nil value)"},
    };
    for (const Case &c : cases) {
        TempAppDir app;
        QString error;
        EXPECT_FALSE(FixtureProject::build(parse(c.json), app.path(), &error)) << c.json;
        EXPECT_EQ(error, QString::fromUtf8(c.expected)) << c.json;
    }
}

TEST(FixtureProject, MacrosAreCompiledIntoThePoolInTheirOrder)
{
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(parse(R"J({"macros": [
        {"name": "First", "lua": "x = 1"},
        {"name": "Second", "trialRun": false, "lua": ["undefined()", "y = 2"]}]})J"), app.path(), &error))
        << qPrintable(error);
    QHash<QString, int> mapping;
    ASSERT_TRUE(CompiledMacroFiles::readMapping(app.filePath("compile/macros/mapping"), mapping));
    EXPECT_EQ(mapping, (QHash<QString, int>{{"First", 0}, {"Second", 1}}));
    for (int id : {0, 1}) {
        const auto macro = CompiledMacroFiles::loadMacro(app.filePath("compile/macros/pool"), id);
        ASSERT_TRUE(macro) << id;
        EXPECT_TRUE(macro->bytecode.startsWith("\x1bLuaR")) << id;
    }
    EXPECT_FALSE(CompiledMacroFiles::loadMacro(app.filePath("compile/macros/pool"), 2));
}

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
    EXPECT_EQ(dictionary.rows(QString("select pattern from %1").arg(index[0][1].toString())).size(), 1);
}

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
    ASSERT_EQ(stream.status(), QDataStream::Ok);
    EXPECT_EQ(stream.KVersion(), KDataStream::applicationKVersion());

    const auto links = settings.linkIPSetting();
    ASSERT_TRUE(links.contains(2));
    ASSERT_EQ(links.value(2).size(), 1);
    EXPECT_EQ(links.value(2).at(0).first, "127.0.0.1");
    EXPECT_EQ(links.value(2).at(0).second, "15020");
    // Keys the description leaves alone keep a new project's defaults.
    EXPECT_EQ(settings.getData(SUBLINK_STATUS_REFRESH_TIME), SystemVariableSettings().getData(SUBLINK_STATUS_REFRESH_TIME));
}

TEST(FixtureProject, SettingsMustBeTexts)
{
    TempAppDir app;
    QString error;
    EXPECT_FALSE(FixtureProject::build(parse(R"({"settings": {"fram_is_file": true}})"), app.path(), &error));
    EXPECT_EQ(error, "setting \"fram_is_file\" is not a text");
}

#include "externscriptparser.h"
#include "labeldatabase.h"
#include "labeltestsupport.h"
#include "messagecapture.h"
#include "tempappdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const char createIndex[] = "CREATE TABLE table_index(name TEXT, general_table TEXT, device_table TEXT)";
const char createGeneral[] = "CREATE TABLE %1(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, "
                             "support_actions TEXT)";
const char createTypes[] = "CREATE TABLE %1(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, "
                           "address_group_index NUMBER, description TEXT, prefix_symbol TEXT, data_size NUMBER, "
                           "catch_table TEXT, multiple_rule TEXT, base NUMBER, blocksize NUMBER, "
                           "label_index NUMBER, continue TEXT)";

const QString injectedModel = QStringLiteral(R"(x"; DROP TABLE table_index; -- [a])");

QString sql(const char *statement, const char *table)
{
    return QString::fromLatin1(statement).arg(QLatin1String(table));
}

class LabelDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(app.filePath("database")));
        // "PLC A": a word type D and a bit type M with a hexadecimal range.
        ASSERT_TRUE(runSql(driversPath(),
                           {createIndex, sql(createGeneral, "g"), "INSERT INTO g VALUES('PLC A', 100, 200, '')",
                            "INSERT INTO g VALUES('PLC A', 120, 960, '')", sql(createTypes, "t"),
                            R"(INSERT INTO t VALUES('D(\d+)', 2, 0, 9999, 1, 'Dn', 'D', 2, 'd_cache', '', 10, 64, 0, 'Y'))",
                            R"(INSERT INTO t VALUES('M([0-9A-F]+)', 0, 0, 'FFFF', 1, 'Mn', 'M', 1, '', 'union-hex:', 16, -5, 1, 'N'))",
                            "INSERT INTO table_index VALUES('PLC A', 'g', 't')"}));
    }

    QString driversPath() const { return app.filePath("database/drivers"); }
    QString customPath() const { return app.filePath("database/customdrivers"); }

    label::LabelInterface *load(const QString &model)
    {
        QString error;
        label::LabelInterface *dictionary = label::createLabel(model, error);
        EXPECT_NE(dictionary, nullptr) << qPrintable(model) << ": " << qPrintable(error);
        return dictionary;
    }

    QString loadError(const QString &model)
    {
        QString error;
        EXPECT_EQ(label::createLabel(model, error), nullptr) << qPrintable(model);
        return error;
    }

    // The caches live as long as the process.
    void TearDown() override
    {
        label::freeLabels();
        label::freeCustomLabels();
    }

    TempAppDir app;
};

TEST_F(LabelDatabaseTest, EveryColumnOfATypeRowIsRead)
{
    QString error = QStringLiteral("kept");
    label::LabelInterface *dictionary = label::createLabel("PLC A", error);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(error, "kept");

    EXPECT_EQ(dictionary->countRegisterTypes(), 2);
    EXPECT_EQ(dictionary->getBlockCommandMaxSize(), 120);
    EXPECT_EQ(dictionary->getBitCommandMaxSize(), 960);
    EXPECT_EQ(dictionary->datatype(0), 2);
    EXPECT_EQ(dictionary->datasize(0), 2);
    EXPECT_EQ(dictionary->getFormatString(0), "Dn");
    EXPECT_EQ(dictionary->getPrefixSymbolByTypeID(1), "M");
    EXPECT_EQ(dictionary->getCatchTableName("D5", -1), "d_cache");
    EXPECT_TRUE(dictionary->isMustContinue(0));
    EXPECT_FALSE(dictionary->isMustContinue(1));
    EXPECT_EQ(dictionary->blocksize(0), 64);
    EXPECT_EQ(dictionary->blocksize(1), 0); // -5 in the table
    EXPECT_EQ(dictionary->base(1), 16);
    // The range bounds are texts in the type's base.
    EXPECT_EQ(dictionary->addressValidation("D9999", 2), 0);
    EXPECT_EQ(dictionary->addressValidation("D10000", 2), -1);
    EXPECT_EQ(dictionary->addressValidation("MFFFF", 0), 1);
    EXPECT_EQ(dictionary->addressValidation("M10000", 0), -1);
}

// An address script whose init() never returns must not hang the load: the
// script is refused, and the dictionary loads and answers.
TEST_F(LabelDatabaseTest, AnAddressScriptThatNeverFinishesIsRefusedAndTheLoadGoesOn)
{
    ASSERT_TRUE(app.writeFile("scripts/forever.js", "function init() { while (true) {} }\n"));
    ASSERT_TRUE(runSql(driversPath(),
                       {R"(INSERT INTO t VALUES('W(\d+)', 2, 0, 999, 1, 'Wn', 'W', 2, '', 'F>forever.js', 10, 64, 2, 'N'))"}));
    MessageCapture capture;
    QElapsedTimer clock;
    clock.start();
    label::LabelInterface *dictionary = load("PLC A");
    ASSERT_NE(dictionary, nullptr);
    EXPECT_LT(clock.elapsed(), 4 * label::ExternScriptParser::RunTimeLimitMs);
    EXPECT_EQ(capture.linesContaining("forever.js stopped: init ran longer than").size(), 1)
        << qPrintable(capture.lines().join('|'));
    EXPECT_EQ(dictionary->countRegisterTypes(), 3);
    EXPECT_EQ(dictionary->addressValidation("D5", 2), 0);
    // Copies of the refused type load nothing: lookups stay quick.
    clock.restart();
    EXPECT_EQ(dictionary->getFormatString(2), QString("Wn"));
    dictionary->registerCommandFormats();
    EXPECT_LT(clock.elapsed(), label::ExternScriptParser::RunTimeLimitMs);
}

TEST_F(LabelDatabaseTest, ADictionaryIsReadOnceAndThenServedFromTheCache)
{
    label::LabelInterface *first = load("PLC A");
    ASSERT_TRUE(QFile::remove(driversPath()));
    QString error;
    EXPECT_EQ(label::createLabel("PLC A", error), first);
}

TEST_F(LabelDatabaseTest, AnUnknownModelFailsAndIsTriedAgainNextTime)
{
    EXPECT_EQ(loadError("PLC B"), "Cant found driver table in label.");
    EXPECT_EQ(loadError("plc a"), "Cant found driver table in label.");
    ASSERT_TRUE(runSql(driversPath(), {"INSERT INTO table_index VALUES('PLC B', 'g', 't')"}));
    EXPECT_EQ(load("PLC B")->countRegisterTypes(), 2);
}

TEST_F(LabelDatabaseTest, ModelNamesAreLookedUpAsValues)
{
    ASSERT_TRUE(runSql(driversPath(), {R"(INSERT INTO table_index VALUES('O''Brien "PLC"', 'g', 't'))",
                                       R"(INSERT INTO table_index VALUES('x'' OR ''1''=''1', 'g', 'nothing'))"}));
    EXPECT_EQ(load(R"(O'Brien "PLC")")->countRegisterTypes(), 2);
    EXPECT_EQ(load("x' OR '1'='1")->countRegisterTypes(), 0);
}

TEST_F(LabelDatabaseTest, TheLastOfTwoIndexRowsNamesTheTables)
{
    ASSERT_TRUE(runSql(driversPath(), {"INSERT INTO table_index VALUES('PLC B', 'g', 'nothing')",
                                       "INSERT INTO table_index VALUES('PLC B', 'g', 't')",
                                       "INSERT INTO table_index VALUES('PLC C', 'g', 't')",
                                       "INSERT INTO table_index VALUES('PLC C', 'nothing', 'nothing')"}));
    EXPECT_EQ(load("PLC B")->countRegisterTypes(), 2);
    label::LabelInterface *missingTables = load("PLC C");
    EXPECT_EQ(missingTables->countRegisterTypes(), 0);
    EXPECT_EQ(missingTables->getBlockCommandMaxSize(), 0);
}

TEST_F(LabelDatabaseTest, ATypesTableLackingARequiredColumnGivesNoTypes)
{
    ASSERT_TRUE(runSql(driversPath(),
                       {"CREATE TABLE short(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, "
                        "address_group_index NUMBER, description TEXT, prefix_symbol TEXT, data_size NUMBER, "
                        "catch_table TEXT, multiple_rule TEXT, base NUMBER)",
                        R"(INSERT INTO short VALUES('D(\d+)', 2, 0, 99, 1, '', 'D', 2, '', '', 10))",
                        "INSERT INTO table_index VALUES('PLC B', 'g', 'short')"}));
    QString error = QStringLiteral("kept");
    label::LabelInterface *dictionary = label::createLabel("PLC B", error);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->countRegisterTypes(), 0);
    EXPECT_EQ(error, "kept");
}

TEST_F(LabelDatabaseTest, ATypesTableWithoutContinueColumnNeverMustContinue)
{
    ASSERT_TRUE(runSql(driversPath(),
                       {"CREATE TABLE plain(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, "
                        "address_group_index NUMBER, description TEXT, prefix_symbol TEXT, data_size NUMBER, "
                        "catch_table TEXT, multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER)",
                        R"(INSERT INTO plain VALUES('D(\d+)', 2, 0, 99, 1, '', 'D', 2, '', '', 10, 8, 0))",
                        "INSERT INTO table_index VALUES('PLC B', 'g', 'plain')"}));
    label::LabelInterface *dictionary = load("PLC B");
    ASSERT_EQ(dictionary->countRegisterTypes(), 1);
    EXPECT_FALSE(dictionary->isMustContinue(0));
}

TEST_F(LabelDatabaseTest, AMissingDeliveredDatabaseFailsWithTheStatement)
{
    ASSERT_TRUE(QFile::remove(driversPath()));
    const QString error = loadError("PLC A");
    EXPECT_TRUE(error.startsWith("Error (")) << qPrintable(error);
    EXPECT_TRUE(error.endsWith("): SELECT * FROM table_index WHERE name = ?")) << qPrintable(error);
}

TEST_F(LabelDatabaseTest, ADatabaseThatCannotOpenFailsWithoutConnection)
{
    ASSERT_TRUE(QFile::remove(driversPath()));
    ASSERT_TRUE(QDir().mkpath(driversPath()));
    MessageCapture capture;
    EXPECT_EQ(loadError("PLC A"), "Can't create connection.");
    EXPECT_TRUE(capture.contains(QStringLiteral("Can't open label database %1").arg(driversPath())))
        << qPrintable(capture.lines().join('\n'));
}

TEST_F(LabelDatabaseTest, FreedDictionariesAreReadAgain)
{
    EXPECT_EQ(load("PLC A")->getBlockCommandMaxSize(), 120);
    ASSERT_TRUE(runSql(driversPath(), {"UPDATE g SET block_size = 50"}));
    EXPECT_EQ(load("PLC A")->getBlockCommandMaxSize(), 120);
    label::freeLabel("not loaded");
    label::freeLabel("PLC A");
    EXPECT_EQ(load("PLC A")->getBlockCommandMaxSize(), 50);
    ASSERT_TRUE(runSql(driversPath(), {"UPDATE g SET block_size = 60"}));
    label::freeLabels();
    EXPECT_EQ(load("PLC A")->getBlockCommandMaxSize(), 60);
}

TEST_F(LabelDatabaseTest, ThreadsLoadOnConnectionsOfTheirOwn)
{
    QStringList statements;
    for (int i = 0; i < 4; ++i)
        statements.append(QStringLiteral("INSERT INTO table_index VALUES('PLC %1', 'g', 't')").arg(i));
    ASSERT_TRUE(runSql(driversPath(), statements));

    QStringList connectionsBefore = QSqlDatabase::connectionNames();
    connectionsBefore.sort();
    MessageCapture capture;
    std::vector<label::LabelInterface *> own(4, nullptr);
    std::vector<label::LabelInterface *> shared(4, nullptr);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(QThread::create([i, &own, &shared] {
            QString error;
            own[i] = label::createLabel(QStringLiteral("PLC %1").arg(i), error);
            shared[i] = label::createLabel(QStringLiteral("PLC A"), error);
            label::useCustomLabel(QStringLiteral("PLC A"));
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(10000));

    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(own[i], nullptr);
        EXPECT_EQ(own[i]->countRegisterTypes(), 2);
        EXPECT_EQ(shared[i], shared[0]);
    }
    EXPECT_NE(shared[0], nullptr);
    EXPECT_FALSE(capture.contains("thread")) << qPrintable(capture.lines().join('\n'));
    // Each thread's connections went with it; the test thread's own may stay.
    QStringList connectionsAfter = QSqlDatabase::connectionNames();
    connectionsAfter.sort();
    EXPECT_EQ(connectionsAfter, connectionsBefore) << qPrintable(connectionsAfter.join(' '));
}

class CustomLabelTest : public LabelDatabaseTest
{
protected:
    void SetUp() override
    {
        LabelDatabaseTest::SetUp();
        ASSERT_TRUE(runSql(driversPath(), {sql(createGeneral, "g_iso"), "INSERT INTO g_iso VALUES('ISO on TCP', 240, 1920, '')",
                                           "INSERT INTO table_index VALUES('ISO on TCP', 'g_iso', 't')"}));
    }

    // The usage map lives as long as the process: hand the models back to
    // their delivered dictionaries.
    void TearDown() override
    {
        for (const QString &model : {QStringLiteral("ISO on TCP"), injectedModel})
            label::setupDefaultLabel(model);
        LabelDatabaseTest::TearDown();
    }

    QList<QStringList> custom(const char *statement) { return querySql(customPath(), QLatin1String(statement)); }
};

TEST_F(CustomLabelTest, SetupCreatesEmptyCustomTablesWithTheDeliveredBlockSizes)
{
    EXPECT_FALSE(label::useCustomLabel("ISO on TCP"));
    ASSERT_TRUE(label::setupCustomLabel("ISO on TCP"));
    EXPECT_TRUE(label::useCustomLabel("ISO on TCP"));

    EXPECT_EQ(custom("SELECT * FROM table_index"),
              (QList<QStringList>{{"ISO on TCP", "ISO_on_TCP_general_table", "ISO_on_TCP_types_table"}}));
    EXPECT_EQ(custom("SELECT * FROM ISO_on_TCP_general_table"),
              (QList<QStringList>{{"ISO on TCP", "240", "1920", ""}}));
    EXPECT_TRUE(custom("SELECT * FROM ISO_on_TCP_types_table").isEmpty());
    EXPECT_EQ(custom("SELECT name FROM pragma_table_info('ISO_on_TCP_types_table')").size(), 13);

    QString error;
    label::LabelInterface *dictionary = label::createCustomLabel("ISO on TCP", error);
    ASSERT_NE(dictionary, nullptr) << qPrintable(error);
    EXPECT_EQ(dictionary->countRegisterTypes(), 0);
    EXPECT_EQ(dictionary->getBlockCommandMaxSize(), 240);
    EXPECT_EQ(dictionary->getBitCommandMaxSize(), 1920);
    EXPECT_NE(dictionary, label::createLabel("ISO on TCP", error));

    // Rows the editor writes show once the cached dictionary is freed.
    ASSERT_TRUE(runSql(customPath(), {R"(INSERT INTO ISO_on_TCP_types_table VALUES('MW(\d+)', 2, 0, 99, 1, '', 'MW', 2, '', '', 10, 8, 0))"}));
    EXPECT_EQ(label::createCustomLabel("ISO on TCP", error)->countRegisterTypes(), 0);
    label::freeCustomLabel("ISO on TCP");
    dictionary = label::createCustomLabel("ISO on TCP", error);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->addressValidation("MW5", 2), 0);
    EXPECT_FALSE(dictionary->isMustContinue(0));
    label::freeCustomLabels();
    EXPECT_TRUE(QSqlDatabase::connectionNames().filter("customdrivers").isEmpty());
}

TEST_F(CustomLabelTest, SetupTwiceKeepsOneGeneralRowAndOneIndexRow)
{
    ASSERT_TRUE(label::setupCustomLabel("ISO on TCP"));
    ASSERT_TRUE(label::setupCustomLabel("ISO on TCP"));
    EXPECT_EQ(custom("SELECT * FROM ISO_on_TCP_general_table").size(), 1);
    EXPECT_EQ(custom("SELECT * FROM table_index").size(), 1);
}

TEST_F(CustomLabelTest, SwitchingBackClearsOnlyTheIndexNames)
{
    ASSERT_TRUE(label::setupCustomLabel("ISO on TCP"));
    ASSERT_TRUE(label::setupDefaultLabel("ISO on TCP"));
    EXPECT_FALSE(label::useCustomLabel("ISO on TCP"));
    EXPECT_EQ(custom("SELECT * FROM table_index"), (QList<QStringList>{{"ISO on TCP", "", ""}}));
    EXPECT_EQ(custom("SELECT * FROM ISO_on_TCP_general_table").size(), 1);
    EXPECT_EQ(custom("SELECT count(*) FROM ISO_on_TCP_types_table"), (QList<QStringList>{{"0"}}));
}

TEST_F(CustomLabelTest, SetupWithoutADeliveredDictionaryFailsAndKeepsWhatItMade)
{
    MessageCapture capture;
    EXPECT_FALSE(label::setupCustomLabel("Nobody"));
    EXPECT_TRUE(capture.contains("setupCustomLabel")) << qPrintable(capture.lines().join('\n'));
    EXPECT_FALSE(label::useCustomLabel("Nobody"));
    EXPECT_TRUE(custom("SELECT * FROM Nobody_general_table").isEmpty());
    EXPECT_TRUE(custom("SELECT * FROM table_index").isEmpty());
}

TEST_F(CustomLabelTest, AModelNameCannotChangeTheStatements)
{
    const QString model = injectedModel;
    ASSERT_TRUE(runSql(driversPath(), {R"(INSERT INTO table_index VALUES('x"; DROP TABLE table_index; -- [a]', 'g', 't'))"}));
    ASSERT_TRUE(label::setupCustomLabel(model));
    EXPECT_TRUE(label::useCustomLabel(model));

    const QString typesTable = QStringLiteral(R"(x";_DROP_TABLE_table_index;_--_[a]_types_table)");
    const QList<QStringList> index = custom("SELECT * FROM table_index");
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(index[0], QStringList({model, R"(x";_DROP_TABLE_table_index;_--_[a]_general_table)", typesTable}));
    EXPECT_EQ(custom(R"(SELECT count(*) FROM "x"";_DROP_TABLE_table_index;_--_[a]_general_table")"),
              (QList<QStringList>{{"1"}}));

    QString error;
    label::LabelInterface *dictionary = label::createCustomLabel(model, error);
    ASSERT_NE(dictionary, nullptr) << qPrintable(error);
    EXPECT_EQ(dictionary->getBlockCommandMaxSize(), 120);
}

// The map is read at the first question of a process, so the questions are
// asked in a fresh one: the test binary run again for this test alone.
TEST_F(CustomLabelTest, TheUsageMapIsReadFromTheUserDatabaseOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool written = runSql(customPath(), {createIndex, "INSERT INTO table_index VALUES('A', 'ga', 'ta')",
                                                       "INSERT INTO table_index VALUES('B', '', 'tb')"});
            const bool a = label::useCustomLabel("A");
            const bool b = label::useCustomLabel("B");
            const bool c = label::useCustomLabel("C");
            const bool updated = runSql(customPath(), {"UPDATE table_index SET general_table = 'gb' WHERE name = 'B'"});
            std::fprintf(stderr, "written=%d A=%d B=%d C=%d updated=%d B later=%d\n", written, a, b, c, updated,
                         label::useCustomLabel("B"));
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "written=1 A=1 B=0 C=0 updated=1 B later=0");
}

TEST_F(CustomLabelTest, AUserDatabaseThatCannotHoldTheIndexIsAFailure)
{
    ASSERT_TRUE(app.writeFile("database/customdrivers", QByteArray("this is no database, just text\n").repeated(40)));
    {
        QSqlDatabase db;
        MessageCapture capture;
        EXPECT_FALSE(label::createCustomDatabaseConnection(db));
        EXPECT_TRUE(capture.contains("Can't create table_index")) << qPrintable(capture.lines().join('\n'));
    }
    EXPECT_FALSE(label::setupCustomLabel("ISO on TCP"));
    EXPECT_FALSE(label::setupDefaultLabel("ISO on TCP"));
    QString error;
    EXPECT_EQ(label::createCustomLabel("ISO on TCP", error), nullptr);
    EXPECT_EQ(error, "Can't create connection.");
}

} // namespace

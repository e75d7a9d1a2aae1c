// What survives a project download: the keep/replace/stop matrix over
// temporary folders, the recipe-structure fingerprint and the "$" memory.
#include "internalmemoryreservedataclient.h"
#include "kcompilefile.h"
#include "memoryfram.h"
#include "messageboxrecorder.h"
#include "recipereservedataclient.h"
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "reservedataservice.h"
#include "streamtesting.h"
#include "tempappdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace StreamTesting;

namespace {

// A recipe database holding one value, the way a panel keeps one.
void writeRecipeFolder(const QString &folder, int value, const QByteArray &fingerprint)
{
    QDir().mkpath(folder);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "recipe-writer");
        db.setDatabaseName(folder + "/recipe.db");
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE Value_1 (rcpID INTEGER, [1] INTEGER)"));
        ASSERT_TRUE(query.exec(QString("INSERT INTO Value_1 VALUES (10, %1)").arg(value)));
    }
    QSqlDatabase::removeDatabase("recipe-writer");
    QFile file(folder + "/RcpValidate.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fingerprint);
}

// The value in a recipe folder's database; -1 without one.
int recipeValue(const QString &folder)
{
    int value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "recipe-reader");
        db.setDatabaseName(folder + "/recipe.db");
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("SELECT [1] FROM Value_1") && query.next())
                value = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("recipe-reader");
    return value;
}

class ReserveDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxRecorder::install();
        MessageBoxRecorder::clear();
        projectDb = QSqlDatabase::addDatabase("QSQLITE", "reserve-project");
        projectDb.setDatabaseName(app.filePath("project.db"));
        ASSERT_TRUE(projectDb.open());
        service()->initInRuntime(projectDb);
        service()->checkDatabase();
    }
    void TearDown() override
    {
        ReserveDataService::drop();
        projectDb = QSqlDatabase();
        QSqlDatabase::removeDatabase("reserve-project");
        MessageBoxRecorder::setAnswer(QMessageBox::NoButton);
        qApp->setProperty("offline_simulation", QVariant());
    }

    static ReserveDataService *service() { return ReserveDataService::instance(); }
    QString kept(const QString &name) const { return app.filePath("reserve/" + name); }
    QString incoming(const QString &name) const { return app.filePath("compile/reserve/" + name); }

    TempAppDir app;
    MemoryFram fram;
    QSqlDatabase projectDb;
};

struct MatrixCase
{
    const char *name;
    QStringList keep;
    bool keptFolder;
    QByteArray newFingerprint;
    QMessageBox::StandardButton answer;
    bool result;
    int recipeValueAfter;  // 1 kept, 2 replaced
    int boxes;
};

} // namespace

TEST_F(ReserveDataTest, RecipesAreKeptReplacedOrTheRunStopsAsTheSettingAndTheOperatorSay)
{
    const QByteArray same(40, 'a');
    const QByteArray other(40, 'b');
    const MatrixCase cases[] = {
        {"nothing kept", {}, true, same, QMessageBox::NoButton, true, 2, 0},
        {"kept, same structure", {"Recipe"}, true, same, QMessageBox::NoButton, true, 1, 0},
        {"kept, no kept folder yet", {"Recipe"}, false, same, QMessageBox::NoButton, true, 2, 0},
        {"another letter case keeps nothing", {"recipe"}, true, same, QMessageBox::NoButton, true, 2, 0},
        {"changed structure, ignored", {"Recipe"}, true, other, QMessageBox::Ignore, true, 1, 1},
        {"changed structure, overwritten", {"Recipe"}, true, other, QMessageBox::Reset, true, 2, 1},
        {"changed structure, stopped", {"InternalMemory", "Recipe"}, true, other, QMessageBox::Abort, false, 1, 1},
        {"changed structure, nobody to ask", {"Recipe"}, true, other, QMessageBox::NoButton, false, 1, 1},
        {"new fingerprint missing", {"Recipe"}, true, QByteArray(), QMessageBox::NoButton, true, 2, 0},
    };
    for (const MatrixCase &c : cases) {
        SCOPED_TRACE(c.name);
        KCompileFile::removeDir(app.filePath("reserve"));
        KCompileFile::removeDir(app.filePath("compile/reserve"));
        MessageBoxRecorder::clear();
        if (c.keptFolder)
            writeRecipeFolder(kept("Recipe"), 1, same);
        writeRecipeFolder(incoming("Recipe"), 2, c.newFingerprint);
        if (c.newFingerprint.isEmpty())
            QFile::remove(incoming("Recipe/RcpValidate.txt"));
        ASSERT_TRUE(service()->saveSetting(c.keep));
        MessageBoxRecorder::setAnswer(c.answer);

        EXPECT_EQ(service()->processRuntime(), c.result);
        EXPECT_EQ(recipeValue(kept("Recipe")), c.recipeValueAfter);
        EXPECT_EQ(MessageBoxRecorder::requests().size(), c.boxes);
        for (const MessageBoxHook::Request &box : MessageBoxRecorder::requests()) {
            EXPECT_EQ(box.title, "Invalid recipe data.");
            EXPECT_EQ(box.buttonTexts.value(QMessageBox::Reset), "Overwrite old data");
        }
        // The incoming data goes once the run is through; a stop leaves it.
        EXPECT_EQ(QFileInfo::exists(app.filePath("compile/reserve")), !c.result);
    }
}

// What `sqlite3` itself says of a database file: its integrity check and
// its number of tables, "ok\n1" for a sound recipe database here.
QString checkBySqlite3(const QString &path)
{
    QProcess sqlite3;
    sqlite3.start(QStringLiteral("sqlite3"),
                  {QStringLiteral("-readonly"), path,
                   QStringLiteral("pragma integrity_check; select count(*) from sqlite_master where type = 'table';")});
    sqlite3.waitForFinished(10000);
    return QString::fromUtf8(sqlite3.readAllStandardOutput() + sqlite3.readAllStandardError()).trimmed();
}

// A new project whose recipe database is damaged replaces nothing, whatever
// the setting says; the operator is told.
TEST_F(ReserveDataTest, ADamagedIncomingRecipeDatabaseReplacesNothing)
{
    const QByteArray same(40, 'a');
    const struct
    {
        const char *name;
        std::function<void(QFile &)> damage;
    } damages[] = {
        {"a page overwritten", [](QFile &db) { db.seek(4096 + 8); db.write(QByteArray(600, '\x5A')); }},
        {"cut to its first page", [](QFile &db) { db.resize(4096); }},
        {"cut to nothing", [](QFile &db) { db.resize(0); }},
        {"not a database", [](QFile &db) { db.resize(0); db.write("recipe values\n"); }},
    };
    const struct
    {
        const char *name;
        QStringList keep;
        bool keptFolder;
        int boxes;
    } settings[] = {
        {"nothing kept", {}, true, 1},
        {"kept, same structure", {"Recipe"}, true, 0},
        {"kept, no kept folder yet", {"Recipe"}, false, 1},
    };
    for (const auto &d : damages) {
        for (const auto &s : settings) {
            SCOPED_TRACE(std::string(d.name) + ", " + s.name);
            KCompileFile::removeDir(app.filePath("reserve"));
            KCompileFile::removeDir(app.filePath("compile/reserve"));
            MessageBoxRecorder::clear();
            if (s.keptFolder)
                writeRecipeFolder(kept("Recipe"), 1, same);
            writeRecipeFolder(incoming("Recipe"), 2, same);
            {
                // Enough rows for a second page.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "recipe-filler");
                db.setDatabaseName(incoming("Recipe/recipe.db"));
                ASSERT_TRUE(db.open());
                QSqlQuery query(db);
                ASSERT_TRUE(db.transaction());
                for (int i = 0; i < 300; ++i)
                    ASSERT_TRUE(query.exec(QString("INSERT INTO Value_1 VALUES (%1, 2)").arg(100 + i)));
                ASSERT_TRUE(db.commit());
            }
            QSqlDatabase::removeDatabase("recipe-filler");
            QFile db(incoming("Recipe/recipe.db"));
            ASSERT_TRUE(db.open(QIODevice::ReadWrite));
            d.damage(db);
            db.close();
            ASSERT_NE(checkBySqlite3(incoming("Recipe/recipe.db")), "ok\n1");
            ASSERT_TRUE(service()->saveSetting(s.keep));

            EXPECT_TRUE(service()->processRuntime());
            EXPECT_EQ(recipeValue(kept("Recipe")), s.keptFolder ? 1 : -1);
            if (s.keptFolder) {
                EXPECT_EQ(checkBySqlite3(kept("Recipe/recipe.db")), "ok\n1");
            }
            ASSERT_EQ(MessageBoxRecorder::requests().size(), s.boxes);
            if (s.boxes) {
                EXPECT_TRUE(MessageBoxRecorder::requests().first().text.contains("is damaged"));
            }
        }
    }
}

TEST_F(ReserveDataTest, WithoutIncomingDataNothingHappensAndOfflineSimulationKeepsIt)
{
    writeRecipeFolder(kept("Recipe"), 1, QByteArray(40, 'a'));
    EXPECT_TRUE(service()->processRuntime());
    EXPECT_EQ(recipeValue(kept("Recipe")), 1);

    qApp->setProperty("offline_simulation", false);
    writeRecipeFolder(incoming("Recipe"), 2, QByteArray(40, 'a'));
    EXPECT_TRUE(service()->processRuntime());
    EXPECT_EQ(recipeValue(kept("Recipe")), 2);
    EXPECT_TRUE(QFileInfo::exists(app.filePath("compile/reserve")));
}

TEST_F(ReserveDataTest, TheSettingIsStoredInTheProjectDatabase)
{
    QMap<QString, QPair<QString, bool>> settings;
    service()->loadSetting(settings);
    EXPECT_EQ(settings.keys(), (QStringList{"InternalMemory", "Recipe"}));
    EXPECT_FALSE(settings.value("Recipe").second);
    EXPECT_EQ(settings.value("InternalMemory").first, "Non-volatile Internal Memory($)");
    ASSERT_TRUE(service()->saveSetting({"Recipe", "Unknown"}));
    EXPECT_EQ(service()->getReserveList(), (QStringList{"Recipe", "Unknown"}));
    service()->loadSetting(settings);
    EXPECT_TRUE(settings.value("Recipe").second);
    EXPECT_FALSE(settings.contains("Unknown"));
    // The row holds a KDataStream: version head, count, names.
    QSqlQuery query(projectDb);
    ASSERT_TRUE(query.exec("SELECT DATA FROM DOWNLOADINGSETTING WHERE FUNCTION = 0") && query.next());
    EXPECT_EQ(query.value(0).toByteArray(), versionHead() + qtForm(qint32(2), QString("Recipe"), QString("Unknown")));
}

TEST_F(ReserveDataTest, TheInternalMemoryIsZeroedUnlessItIsKept)
{
    InternalMemoryReserveDataClient client;
    fram.bytes.fill('\x55');
    const QString file = app.filePath("reserve/InternalMemory/fram_internal");
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile(file).open(QIODevice::WriteOnly);
    client.processRuntime(true);
    EXPECT_EQ(fram.bytes.count('\x55'), fram.bytes.size());
    EXPECT_TRUE(QFileInfo::exists(file));

    client.processRuntime(false);
    EXPECT_EQ(fram.bytes.mid(300, 4096), QByteArray(4096, '\0'));
    EXPECT_EQ(fram.bytes.left(300), QByteArray(300, '\x55'));
    EXPECT_EQ(fram.bytes.at(4396), '\x55');
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo(QFileInfo(file).absolutePath()).isDir());
}

TEST(RecipeReserveFingerprint, TheStructureStreamIsTheQt48FormAndItsDigestIsSha1)
{
    RecipeReserveDataClient::Structure structure;
    structure.groupIds = {1};
    structure.groupSettings = {{1, {{1, "Mix"}, {2, QVariant()}}}};
    structure.fields = {{1, {{10, {{3, 2}}}, {11, {{3, 4}, {1, "ignored"}}}}}};
    structure.rowTagNames = {{0, "A"}};
    structure.rowTagConnections = {{0, 7}};
    // Texts are UTF-16 with their byte length, marks C strings, ints 32-bit.
    const QByteArray expected = hex("00000012" "0052006300700043006e0074003a0031003b"
                                    "00000004" "0031003a"
                                    "00000006" "004d00690078" "000000023a00" "ffffffff" "000000023b00"
                                    "00000008" "00310030003a0032" "000000023a00" "00000008" "00310031003a0034"
                                    "000000023b00"
                                    "00000001" "00000000" "00000002" "0041"
                                    "00000001" "00000000" "00000007");
    EXPECT_EQ(RecipeReserveDataClient::structureStream(structure).toHex(), expected.toHex());
    EXPECT_EQ(RecipeReserveDataClient::fingerprint(structure), "6fa91c6ad78e3a073617a25ec9ea91e488ec0afb");

    // A null setting and an empty one differ; so do a changed attribute 3.
    RecipeReserveDataClient::Structure empty = structure;
    empty.groupSettings[1][2] = QString("");
    EXPECT_NE(RecipeReserveDataClient::fingerprint(empty), RecipeReserveDataClient::fingerprint(structure));
    RecipeReserveDataClient::Structure changed = structure;
    changed.fields[1][10][3] = 5;
    EXPECT_NE(RecipeReserveDataClient::fingerprint(changed), RecipeReserveDataClient::fingerprint(structure));
}

namespace {

// The fingerprint the recipe service's caches give for a project of one
// group with these fields and values, and the file written from it.
QByteArray serviceFingerprint(const QStringList &fields, const QList<QJsonArray> &values, QByteArray *written = nullptr)
{
    RecipeServiceProject project(true, {recipeGroup(1, "Paints", fields, {10, 20}, values)});
    EXPECT_TRUE(project.isValid()) << qPrintable(project.error());
    RecipeService::instance();
    const RecipeReserveDataClient::Structure structure = RecipeReserveDataClient::currentStructure();
    EXPECT_EQ(structure.groupIds, QList<int>{1});
    EXPECT_EQ(structure.fields.value(1).size(), fields.size());
    if (written) {
        EXPECT_TRUE(RecipeReserveDataClient::outputValidateFile());
        QFile file(KCompileFile::recipePath(true).absoluteFilePath("RcpValidate.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        *written = file.readAll();
    }
    return RecipeReserveDataClient::fingerprint(structure);
}

} // namespace

TEST(RecipeReserveFingerprint, TheRecipeServicesStructureGivesOneDigestWhateverTheValues)
{
    QByteArray written;
    const QByteArray first = serviceFingerprint({"d100", "d101"}, {QJsonArray{1, 2}, QJsonArray{3, 4}}, &written);
    EXPECT_EQ(written, first);
    EXPECT_EQ(first.size(), 40);
    EXPECT_EQ(serviceFingerprint({"d100", "d101"}, {QJsonArray{9, 9}, QJsonArray{8, 7}}), first);
    EXPECT_NE(serviceFingerprint({"d100", "d101", "d102"}, {QJsonArray{1, 2, 5}, QJsonArray{3, 4, 6}}), first);
}

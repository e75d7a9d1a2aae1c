#include "projectlookup.h"
#include "tempappdir.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const QString connectionName = QStringLiteral("driver_tools_lookup");

// A project database with three links: serial port 1002 (link 1) with two
// default nodes, Ethernet 2000 (links 2 and 3).
class ProjectLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(appDir.isValid());
        appDir.mkpath(QStringLiteral("compile/database"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(GetDatabaseName());
            ASSERT_TRUE(db.open());
        }
        const char *statements[] = {
            "CREATE TABLE LINK (LINKID INTEGER, DISPLAYNAME TEXT, HMIPORT INTEGER, DRIVER TEXT)",
            "CREATE TABLE NODE (NODEID INTEGER, LINKID INTEGER, STATIONID INTEGER, ISDEFAULT INTEGER, "
            "IP TEXT, PORT INTEGER)",
            "INSERT INTO LINK VALUES (1, 'COM1', 1002, 'drv'), (2, 'PLC1', 2000, 'drv'), (3, 'PLC2', 2000, 'drv')",
            "INSERT INTO NODE VALUES (1, 1, 3, 1, NULL, NULL), (2, 1, 4, 0, NULL, NULL), (3, 1, 261, 1, NULL, NULL),"
            " (4, 2, 1, 1, '10.0.0.1', 502), (5, 3, 2, 1, '10.0.0.1', 503), (6, 3, 5, 1, '10.0.0.1', 503)",
        };
        QSqlQuery query(QSqlDatabase::database(connectionName));
        for (const char *statement : statements)
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
    }

    void TearDown() override { QSqlDatabase::removeDatabase(connectionName); }

    TempAppDir appDir;
};

QList<QPair<int, int> > pairs(const QList<LinkIdStationId> &list)
{
    QList<QPair<int, int> > result;
    for (const LinkIdStationId &entry : list)
        result.append({entry.linkId, entry.stationId});
    return result;
}

} // namespace

TEST(ProjectPaths, CompileAndDatabaseFolders)
{
    TempAppDir appDir;
    EXPECT_EQ(GetCompilePath().absolutePath(), QDir(appDir.path()).absolutePath());
    EXPECT_EQ(GetDatabaseName(), QDir(appDir.path()).absoluteFilePath(QStringLiteral("database")));

    appDir.mkpath(QStringLiteral("compile"));
    EXPECT_EQ(GetDatabaseName(), QDir(appDir.filePath(QStringLiteral("compile"))).absoluteFilePath(QStringLiteral("database")));

    appDir.mkpath(QStringLiteral("compile/database"));
    EXPECT_EQ(GetDatabaseName(), QDir(appDir.filePath(QStringLiteral("compile/database/database"))).absolutePath());
}

TEST_F(ProjectLookupTest, DefaultStationOfAPort)
{
    int linkId = -7;
    unsigned char station = 99;
    ASSERT_TRUE(GetLinkIdAndDefaultStationId(connectionName, 1002, linkId, station));
    EXPECT_EQ(linkId, 1);
    EXPECT_EQ(station, 3);

    linkId = -7;
    station = 99;
    EXPECT_FALSE(GetLinkIdAndDefaultStationId(connectionName, 1005, linkId, station));
    EXPECT_EQ(linkId, -7);
    EXPECT_EQ(station, 99);
}

TEST_F(ProjectLookupTest, DefaultStationsOfALink)
{
    QList<LinkIdStationId> out;
    ASSERT_TRUE(GetLinkIdAndDefaultStationId(connectionName, 1, out));
    // Station 261 is taken as its low 8 bits; the non-default node is left out.
    EXPECT_EQ(pairs(out), (QList<QPair<int, int> >{{1, 3}, {1, 5}}));

    QList<LinkIdStationId> none;
    EXPECT_FALSE(GetLinkIdAndDefaultStationId(connectionName, 9, none));
    QList<LinkIdStationId> kept{{8, 8}};
    EXPECT_TRUE(GetLinkIdAndDefaultStationId(connectionName, 9, kept));
    EXPECT_EQ(kept.size(), 1);
}

TEST_F(ProjectLookupTest, DefaultStationsBySocket)
{
    QList<LinkIdStationId> out;
    ASSERT_TRUE(GetLinkIdAndDefaultStationId(connectionName, 2000, QStringLiteral("10.0.0.1"), 503, out));
    EXPECT_EQ(pairs(out), (QList<QPair<int, int> >{{3, 2}, {3, 5}}));

    QList<LinkIdStationId> none;
    EXPECT_FALSE(GetLinkIdAndDefaultStationId(connectionName, 2000, QStringLiteral("10.0.0.2"), 502, none));
    // Text that would change a pasted query is only a value here.
    EXPECT_FALSE(GetLinkIdAndDefaultStationId(connectionName, 2000, QStringLiteral("x' OR '1'='1"), 502, none));
    EXPECT_TRUE(none.isEmpty());
}

// The compile flag of project databases written by the sqlite3 program.
#include "compilestatus.h"
#include "kdatastream.h"
#include "messagecapture.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray streamOf(bool first, bool compiled)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream << first << compiled;
    return bytes;
}

// A project database with IIOP_TABLE row 10 holding `value`, by sqlite3.
bool writeDatabase(const QString &path, const QByteArray &value)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {path, QStringLiteral("CREATE TABLE IIOP_TABLE (id INTEGER PRIMARY KEY, value BLOB);"
                                       "INSERT INTO IIOP_TABLE VALUES (10, X'%1');")
                            .arg(QString::fromLatin1(value.toHex()))});
    return sqlite.waitForFinished(10000) && sqlite.exitCode() == 0;
}

class CompileStatusTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name.startsWith(QLatin1String("compile status")))
                QSqlDatabase::removeDatabase(name);
        }
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CompileStatusTest, RowTenTellsTheFlag)
{
    const struct
    {
        bool first;
        bool compiled;
    } rows[] = {{false, true}, {false, false}, {true, true}};
    int n = 0;
    for (const auto &row : rows) {
        const QString file = dir.filePath(QStringLiteral("db%1").arg(n));
        ASSERT_TRUE(writeDatabase(file, streamOf(row.first, row.compiled)));
        const CompileStatus status =
            CompileStatus::loadCompileStatusFromDatabase(file, QStringLiteral("compile status %1").arg(n++));
        EXPECT_EQ(status.isCompiled(), row.compiled) << row.first << row.compiled;
        EXPECT_TRUE(status.name().startsWith(QLatin1String("compile status")));
    }
}

TEST_F(CompileStatusTest, AFileThatIsNoDatabaseOrHasNoTableIsNotCompiled)
{
    const QString text = dir.filePath(QStringLiteral("text"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is a text file, not a database\n");
    file.close();
    MessageCapture log;
    EXPECT_FALSE(CompileStatus::loadCompileStatusFromDatabase(text, QStringLiteral("compile status t")).isCompiled());
    EXPECT_TRUE(log.contains(QStringLiteral("Open File Error: \"%1\"").arg(text)));

    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(CompileStatus::loadCompileStatusFromDatabase(missing, QStringLiteral("compile status m")).isCompiled());
    EXPECT_FALSE(QFile::exists(missing)) << "a missing file is not made";

    const QString other = dir.filePath(QStringLiteral("other"));
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {other, QStringLiteral("CREATE TABLE t (a);")});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_FALSE(CompileStatus::loadCompileStatusFromDatabase(other, QStringLiteral("compile status o")).isCompiled());
    EXPECT_TRUE(log.contains(QStringLiteral("\"%1\": file format Error").arg(other)));
}

TEST_F(CompileStatusTest, AConnectionInUseOnAnotherFileIsLeftAlone)
{
    const QString used = dir.filePath(QStringLiteral("used"));
    const QString project = dir.filePath(QStringLiteral("project"));
    ASSERT_TRUE(writeDatabase(used, streamOf(false, false)));
    ASSERT_TRUE(writeDatabase(project, streamOf(false, true)));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("compile status u"));
        db.setDatabaseName(used);
        ASSERT_TRUE(db.open());
    }
    EXPECT_FALSE(
        CompileStatus::loadCompileStatusFromDatabase(project, QStringLiteral("compile status u")).isCompiled());
    EXPECT_EQ(QSqlDatabase::database(QStringLiteral("compile status u")).databaseName(), used);
    // Its own name again reads the same file.
    EXPECT_TRUE(CompileStatus::loadCompileStatusFromDatabase(project, QStringLiteral("compile status p")).isCompiled());
    EXPECT_TRUE(CompileStatus::loadCompileStatusFromDatabase(project, QStringLiteral("compile status p")).isCompiled());
}

TEST_F(CompileStatusTest, TheStreamCarriesTheFlagNotTheName)
{
    CompileStatus compiled(QStringLiteral("a"));
    compiled.setCompiled(true);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        compiled.streamExport(out);
    }
    EXPECT_EQ(bytes, streamOf(false, true));
    CompileStatus fresh(QStringLiteral("b"));
    KDataStream in(bytes);
    fresh.streamImport(in);
    EXPECT_TRUE(fresh.isCompiled());
    EXPECT_EQ(fresh.name(), QStringLiteral("b"));
    CompileStatus copied = compiled;
    EXPECT_TRUE(copied.isCompiled());
    EXPECT_EQ(copied.name(), QStringLiteral("a"));
}

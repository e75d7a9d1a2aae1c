// The compiled link tables a project may carry in its screens folder.
#include "compiledlinktables.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "tempappdir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The form the project compiler writes: stream version, file head, map.
template<typename Table>
bool writeTables(const QString &path, const QMap<int, Table> &tables)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    KDataStream stream(&file, KDataStream::Write);
    KFileHead::writeFileHead(stream);
    stream << tables;
    return stream.status() == QDataStream::Ok;
}

// Opening with WriteOnly alone truncates, so a shorter content leaves nothing of the file it
// replaces.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Not even the compile/screens folder is made here: absent files count as no tables, not as an
// error.
TEST(CompiledLinkTables, AProjectWithoutTablesLoads)
{
    TempAppDir app;
    CompiledLinkTables tables;
    QString error;
    EXPECT_TRUE(tables.load(&error)) << qPrintable(error);
}

// Writes all four files, among them a map with no entries, which is as valid as a filled one.
TEST(CompiledLinkTables, TablesInTheCompiledFormLoad)
{
    TempAppDir app;
    app.mkpath("compile/screens");
    TagScaleTable scale;
    scale.addIntItem(QStringLiteral("HR1_2_1"), 4, 10, 5);
    ASSERT_TRUE(writeTables(CompiledLinkTables::tagScaleFile(), QMap<int, TagScaleTable>{{2, scale}}));
    ASSERT_TRUE(writeTables(CompiledLinkTables::pairCommandFile(), QMap<int, PairCommandTable>{{2, PairCommandTable()}}));
    ASSERT_TRUE(writeTables(CompiledLinkTables::globalBlockFile(),
                            QMap<int, BlockCommandWXNData>{{1, BlockCommandWXNData()}, {2, BlockCommandWXNData()}}));
    ASSERT_TRUE(writeTables(CompiledLinkTables::blockResultFile(), QMap<int, BlockCommandWXNData>()));
    CompiledLinkTables tables;
    QString error;
    EXPECT_TRUE(tables.load(&error)) << qPrintable(error);
}

// Uses the pair command file, whose damage makes load() fail, unlike that of the block files.
TEST(CompiledLinkTables, FilesThatAreNoTablesStopTheLoad)
{
    TempAppDir app;
    app.mkpath("compile/screens");
    // Gets past the check of the file head and then breaks off: the map's count says five entries,
    // but the data ends there.
    QByteArray headOnly;
    {
        KDataStream stream(&headOnly, KDataStream::Write);
        KFileHead::writeFileHead(stream);
        // A map of five entries with none of them written.
        stream << 5;
    }
    // The two texts tell the cases apart: without a valid head the file is "not a compiled link
    // table", with one but with broken contents it is "damaged". An empty file belongs to the
    // first kind and is not treated like an absent one.
    const struct {
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {QByteArray("not a compiled file"), "%1 is not a compiled link table"},
        {QByteArray(), "%1 is not a compiled link table"},
        {headOnly, "%1 is damaged"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeBytes(CompiledLinkTables::pairCommandFile(), c.bytes));
        CompiledLinkTables tables;
        QString error;
        EXPECT_FALSE(tables.load(&error)) << c.bytes.toHex().constData();
        EXPECT_EQ(error, QString::fromLatin1(c.error).arg(CompiledLinkTables::pairCommandFile()));
    }
}

// The links can read tag by tag: a damaged block file leaves all blocks
// out, says why, and the rest of the tables still load.
TEST(CompiledLinkTables, ADamagedBlockFileLeavesTheBlocksOutAndTheLoadGoesOn)
{
    // Goes through the functions that give the two block files' paths, so either file is the
    // damaged one once.
    for (const auto file : {&CompiledLinkTables::globalBlockFile, &CompiledLinkTables::blockResultFile}) {
        TempAppDir app;
        app.mkpath("compile/screens");
        const QString damaged = file();
        const QMap<int, BlockCommandWXNData> blocks{{1, BlockCommandWXNData()}};
        // Both block files are written whole first and then one is overwritten, so the other is
        // known to be good.
        ASSERT_TRUE(writeTables(CompiledLinkTables::globalBlockFile(), blocks));
        ASSERT_TRUE(writeTables(CompiledLinkTables::blockResultFile(), blocks));
        ASSERT_TRUE(writeBytes(damaged, QByteArray(64, '\xff')));
        // A second damaged file, of a kind that may not be left out, shows that load() still fails
        // for it while a block file is damaged too.
        ASSERT_TRUE(writeBytes(CompiledLinkTables::pairCommandFile(), "not a compiled file"));
        CompiledLinkTables tables;
        QString error;
        EXPECT_FALSE(tables.load(&error)) << "the pair commands still count";
        ASSERT_TRUE(writeTables(CompiledLinkTables::pairCommandFile(), QMap<int, PairCommandTable>()));
        error.clear();
        // The same object loads again after its failure, now with only the block file damaged.
        EXPECT_TRUE(tables.load(&error)) << qPrintable(error);
        // As load() returns true here, the reason is asked for separately; it names the damaged
        // file.
        EXPECT_EQ(tables.blocksLeftOut(), QString("%1 is not a compiled link table").arg(damaged));
    }
}

/*
 * Pins down the folder layout and the exact bytes of a compiled project, so that a changed path,
 * field order or byte order shows up as a failed comparison. Each test runs in its own directory,
 * under which the compile paths resolve. The record tests write through a KDataStream, compare the
 * bytes with hex or with Qt's own form, and read them back. The image file tests save through
 * ImageCompiler and then examine the file on disk, because its table of positions and its records
 * have to agree.
 */
#include "filetesting.h"
#include "imagecompiler.h"
#include "kbrush.h"
#include "kcompiledrecords.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "kicon.h"
#include "messagecapture.h"
#include "streamtesthelpers.h"
#include "streamtesting.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

// Version 1, "ZQCFILE" in UTF-16, the marker "troll".
const char *const FileHeadHex = "00000001"
                                "0000000e005a0051004300460049004c0045"
                                "0000000574726f6c6c";

class CompiledFilesTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on paths below a
    // directory that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Only joins the names and creates nothing, unlike some of the KCompileFile getters, so an
    // expected path cannot bring about the folder a test looks for.
    QString appPath(const QString &relative) const { return QDir(dir.path()).absoluteFilePath(relative); }

    // The test framework builds a new fixture object for each test, so files left by one test are
    // not seen by the next.
    TempAppDir dir;
};

TEST_F(CompiledFilesTest, RuntimeCheckFailsBeforeTheCompileFolderExists)
{
    MessageCapture capture;
    EXPECT_FALSE(KCompileFile::checkRuntimeEnviroment());
    EXPECT_EQ(capture.lines(), QStringList{"Error: Can not found runtime data path."});

    // Asking for the path is the only step between the failing and the passing check: the call
    // itself makes the folder. It must therefore stay after the first check.
    EXPECT_EQ(KCompileFile::runtimePath().absolutePath(), appPath("compile"));
    EXPECT_TRUE(KCompileFile::checkRuntimeEnviroment());
}

TEST_F(CompiledFilesTest, FoldersAndFilesOfTheCompiledProject)
{
    struct Case {
        QString actual;
        const char *expected;
    };
    // Building this table already calls every getter, and the folder check at the end relies on
    // that. Only recipePath appears with both flag values: true puts the folder below compile,
    // false beside it.
    const Case cases[] = {
        {KCompileFile::compilePath().absolutePath(), "compile"},
        {KCompileFile::screensPath(true).absolutePath(), "compile/screens"},
        {KCompileFile::macrosPath(false).absolutePath(), "compile/macros"},
        {KCompileFile::fontsPath(true).absolutePath(), "compile/fonts"},
        {KCompileFile::imagesPath(false).absolutePath(), "compile/images"},
        {KCompileFile::driversPath(true).absolutePath(), "compile/drivers"},
        {KCompileFile::recipePath(true).absolutePath(), "compile/reserve/Recipe"},
        {KCompileFile::recipePath(false).absolutePath(), "reserve/Recipe"},
        {KCompileFile::screenCacheInformation(true), "compile/screens/cache"},
        {KCompileFile::screenInfoFileName(false), "compile/screens/information"},
        {KCompileFile::pixmapFileName(true), "compile/images/pixmap"},
        {KCompileFile::imageFileName(false), "compile/images/images"},
        {KCompileFile::databaseName(), "compile/database/database"},
        {KCompileFile::screenFileName(12), "compile/screens/12"},
        {KCompileFile::globalBlockCommandFileName(), "compile/screens/globalblock"},
        {KCompileFile::blockResultFileName(), "compile/screens/blockresult"},
        {KCompileFile::tagScaleTableFileName(), "compile/screens/tagscaletable"},
        {KCompileFile::pairCommandTableFileName(), "compile/screens/paircommandtable"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, appPath(c.expected)) << c.expected;

    // Nothing in this test creates folders directly, so these exist as a side effect of the
    // getters. For compile/database that was databaseName(), which returns the path of a file yet
    // makes its parent folder.
    for (const char *folder : {"compile/screens", "compile/reserve/Recipe", "reserve/Recipe", "compile/database"})
        EXPECT_TRUE(QFileInfo(appPath(folder)).isDir()) << folder;
}

TEST_F(CompiledFilesTest, ScreenExistsOnlyWhenItsFileDoes)
{
    EXPECT_FALSE(KCompileFile::isScreenExist(3));
    // The content is no valid screen record, which shows that the check looks for the file without
    // reading it.
    ASSERT_TRUE(dir.writeFile("compile/screens/3", "x"));
    EXPECT_TRUE(KCompileFile::isScreenExist(3));
}

TEST_F(CompiledFilesTest, CopyRecursivelyCopiesATreeIntoANewFolderOnly)
{
    ASSERT_TRUE(dir.writeFile("src/a.txt", "a"));
    // A directory listing leaves out hidden files unless asked for them, so this one would be lost
    // if the copy used the default filter.
    ASSERT_TRUE(dir.writeFile("src/sub/.hidden", "h"));
    EXPECT_TRUE(KCompileFile::copyRecursively(appPath("src"), appPath("dst")));
    EXPECT_EQ(fileBytes(appPath("dst/a.txt")), "a");
    EXPECT_EQ(fileBytes(appPath("dst/sub/.hidden")), "h");

    // An existing target folder is refused before anything is copied into it, rather than merged
    // with the source.
    dir.mkpath("existing");
    EXPECT_FALSE(KCompileFile::copyRecursively(appPath("src"), appPath("existing")));
    EXPECT_TRUE(QDir(appPath("existing")).isEmpty());

    EXPECT_TRUE(KCompileFile::copyRecursively(appPath("src/a.txt"), appPath("single.txt")));
    // The same call succeeded one line earlier; now the target file exists, and a copy does not
    // overwrite it.
    EXPECT_FALSE(KCompileFile::copyRecursively(appPath("src/a.txt"), appPath("single.txt")));
}

TEST_F(CompiledFilesTest, RemovingFolders)
{
    // A folder that is already absent counts as removed for removeDir and cleanCompileData, but
    // removeSubDir reports failure for it.
    EXPECT_TRUE(KCompileFile::removeDir(appPath("missing")));
    EXPECT_FALSE(KCompileFile::removeSubDir("missing"));
    EXPECT_TRUE(KCompileFile::cleanCompileData());

    ASSERT_TRUE(dir.writeFile("compile/screens/1", "x"));
    // A folder can only be removed once it is empty, so an overlooked hidden file would keep
    // compile in place.
    ASSERT_TRUE(dir.writeFile("compile/.hidden", "x"));
    EXPECT_TRUE(KCompileFile::cleanCompileData());
    EXPECT_FALSE(QFileInfo::exists(appPath("compile")));
}

TEST_F(CompiledFilesTest, RemoveDirDeletesLinksNotWhatTheyPointAt)
{
    ASSERT_TRUE(dir.writeFile("outside/keep.txt", "keep"));
    dir.mkpath("tree");
    // The first argument is what the link points at, the second the link itself. A removal that
    // descended through the link would delete keep.txt outside the tree.
    ASSERT_TRUE(QFile::link(appPath("outside"), appPath("tree/link")));
    EXPECT_TRUE(KCompileFile::removeDir(appPath("tree")));
    EXPECT_FALSE(QFileInfo::exists(appPath("tree")));
    EXPECT_EQ(fileBytes(appPath("outside/keep.txt")), "keep");
}

TEST_F(CompiledFilesTest, FileHeadFormAndValidation)
{
    const QByteArray bytes = writtenBy([](KDataStream &s) { EXPECT_TRUE(KFileHead::writeFileHead(s)); });
    EXPECT_EQ(bytes.toHex(), (hex("0000005f") + hex(FileHeadHex)).toHex());

    KDataStream reader(bytes);
    KFileHead head;
    reader >> head;
    EXPECT_TRUE(KFileHead::validationFile(head));
    EXPECT_EQ(head.marker, "troll");

    // The marker is not part of the validation. Version and identifier are, and the version goes
    // back to 1 before the identifier changes, so that the last refusal can only come from the
    // identifier.
    head.marker = "other";
    EXPECT_TRUE(KFileHead::validationFile(head));
    head.version = 2;
    EXPECT_FALSE(KFileHead::validationFile(head));
    head.version = 1;
    head.identifier = "ZQCFILF";
    EXPECT_FALSE(KFileHead::validationFile(head));
}

TEST_F(CompiledFilesTest, CompiledControlHeadForm)
{
    KCompiledControlHead head;
    head.parentName = "a";
    head.objectName = "b";
    head.className = "KLamp";
    head.containerIndex = 2;
    head.extraSettings.observesTags = true;
    head.extraSettings.emitsActions = true;
    const QByteArray bytes = written(head);
    // String lengths count bytes of UTF-16, so the five letters of KLamp give 0000000a. The last
    // four bytes hold one flag each; the two flags set above account for the first and the last.
    EXPECT_EQ(bytes.toHex(), hex("0000005f"
                                 "000000020061"
                                 "000000020062"
                                 "0000000a004b004c0061006d0070"
                                 "00000002"
                                 "01000001")
                                 .toHex());

    KDataStream reader(bytes);
    KCompiledControlHead read;
    reader >> read;
    EXPECT_EQ(read.className, "KLamp");
    EXPECT_EQ(read.containerIndex, 2);
    EXPECT_TRUE(read.extraSettings.observesTags);
    EXPECT_FALSE(read.extraSettings.hasActivationTag);
    EXPECT_TRUE(read.extraSettings.emitsActions);
}

TEST_F(CompiledFilesTest, ScreenRecordsRoundTrip)
{
    KCompiledScreenData screen;
    screen.number = 4;
    screen.text = "main";
    screen.firstRect = QRect(0, 0, 800, 480);
    // Index 5 is the last of six texts. The five before it stay null, and Qt writes a null string
    // with a length of ffffffff, not 0, so turning them into empty strings would change the bytes.
    screen.texts[5] = "last";
    KScreenInfoData info;
    info.first = 1;
    info.second = 2;
    info.table.insert(3, "three");
    const QByteArray bytes = writtenBy([&](KDataStream &s) { s << screen << info; });
    // The first four bytes are the word 0000005f that opens the stream, which Qt's plain form
    // lacks. Two records in one stream share a single such word.
    EXPECT_EQ(bytes.mid(4), qtForm(qint32(4), QString("main"), QRect(0, 0, 800, 480), QRect(), QString(), QString(),
                                   QString(), QString(), QString(), QString("last"), qint32(1), qint32(2), qint32(1),
                                   qint32(3), QString("three")));

    KDataStream reader(bytes);
    KCompiledScreenData readScreen;
    KScreenInfoData readInfo;
    reader >> readScreen >> readInfo;
    EXPECT_EQ(readScreen.firstRect, screen.firstRect);
    EXPECT_EQ(readScreen.texts[5], "last");
    EXPECT_EQ(readInfo.table, info.table);
}

TEST_F(CompiledFilesTest, EmptyImageFileHoldsVersionHeadAndZeroCount)
{
    ImageCompiler compiler;
    ASSERT_TRUE(compiler.save());
    EXPECT_EQ(fileBytes(KCompileFile::pixmapFileName(true)).toHex(),
              (hex("0000005f") + hex(FileHeadHex) + hex("00000000")).toHex());
    // A count of zero is a valid file, so loading succeeds although there is nothing to load.
    EXPECT_TRUE(compiler.load());
}

TEST_F(CompiledFilesTest, ImageFileRecordsAndTable)
{
    ImageCompiler compiler;
    EXPECT_EQ(compiler.addItem(7, QByteArray("abc")), 0);
    // The second item under index 7 moves the table entry to its own record. The first record
    // takes 4 length bytes and 3 bytes of abc, so the new position, counted from the start of the
    // records, is 7. Both calls return 0, so the result is not that position. Record lengths are
    // little-endian (03000000), unlike the big-endian table.
    EXPECT_EQ(compiler.addItem(7, QByteArray("")), 0);
    ASSERT_TRUE(compiler.save());
    // One table entry, pointing at the second record; both records stay.
    EXPECT_EQ(fileBytes(KCompileFile::pixmapFileName(true)).toHex(),
              (hex("0000005f") + hex(FileHeadHex)
               + hex("00000001"
                     "00000007"
                     "00000007"
                     "03000000616263"
                     "00000000"))
                  .toHex());
}

TEST_F(CompiledFilesTest, PayloadsByKindOfItem)
{
    const QImage image = testImage(3, 3, qRgb(1, 2, 3));
    KBrush brush;
    brush.setTextureIndex(4);
    ImageCompiler compiler;
    compiler.addItem(1, image);
    compiler.addItem(2, brush);
    ASSERT_TRUE(compiler.save());

    const QByteArray file = fileBytes(KCompileFile::pixmapFileName(true));
    const QByteArray brushPayload = hex("0000005f"
                                        "05"
                                        "00000004");
    // The brush was added last, so its record ends the file. Its payload is a stream of its own
    // with its own opening word: 4 bytes, 1 byte and 4 bytes for the texture index make the length
    // 9.
    EXPECT_TRUE(file.endsWith(hex("09000000") + brushPayload));
    const int png = file.indexOf("\x89PNG");
    // A missing signature gives -1, which would make mid() return the whole file.
    ASSERT_GT(png, 0);
    QImage decoded;
    // The slice also contains the brush record after the picture; the PNG decoder stops at the end
    // chunk and ignores what follows.
    ASSERT_TRUE(decoded.loadFromData(file.mid(png), "PNG"));
    EXPECT_EQ(decoded.pixel(0, 0), qRgb(1, 2, 3));
}

TEST_F(CompiledFilesTest, LoadByIndexWritesThePayloadForInspection)
{
    ImageCompiler compiler;
    compiler.addItem(7, QByteArray("abc"));
    ASSERT_TRUE(compiler.save());

    const QString previous = QDir::currentPath();
    // The payload is written to the current directory, which belongs to the whole process. It is
    // moved into the fixture's directory for the two calls and put back before the comparisons.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_TRUE(compiler.load(7));
    // An index without an entry still returns true; only the absent output file tells the two
    // cases apart.
    EXPECT_TRUE(compiler.load(8));
    QDir::setCurrent(previous);
    // The output is not the stored record: the length is now big-endian, as Qt writes a byte
    // array. The payload goes out unchanged, so the .png name says nothing about its content.
    EXPECT_EQ(fileBytes(appPath("loadbyIndex_7.png")), hex("00000003616263"));
    EXPECT_FALSE(QFileInfo::exists(appPath("loadbyIndex_8.png")));
}

TEST_F(CompiledFilesTest, LoadRejectsAFileWithAnotherHead)
{
    // The opening word is right, but the head then starts with version 2 instead of 1 and breaks
    // off. Both forms of load must refuse it.
    ASSERT_TRUE(dir.writeFile("compile/images/pixmap", hex("0000005f00000002")));
    ImageCompiler compiler;
    EXPECT_FALSE(compiler.load());
    EXPECT_FALSE(compiler.load(1));
}

TEST_F(CompiledFilesTest, CompactIconsShareOneIconPerResource)
{
    QString resource = QStringLiteral(":/qt-project.org/styles/commonstyle/images/up-16.png");
    ASSERT_TRUE(QFile::exists(resource));
    KIcon first(resource);
    KIcon second(resource);
    // The two icons must differ beforehand, otherwise the shared key below would prove nothing.
    ASSERT_NE(first.getIcon().cacheKey(), second.getIcon().cacheKey());

    const KIcon compactFirst = KIcon::getCompactKIcon(first);
    const KIcon compactSecond = KIcon::getCompactKIcon(second);
    // The order of the two calls matters: the icon compacted first is the one that later icons of
    // the same resource receive.
    EXPECT_EQ(compactFirst.getIcon().cacheKey(), first.getIcon().cacheKey());
    EXPECT_EQ(compactSecond.getIcon().cacheKey(), first.getIcon().cacheKey());

    // This path lies on disk instead of in the resources, and the file is never created.
    // Compacting such an icon leaves it with its own key.
    QString file = dir.filePath("plain.png");
    KIcon plain(file);
    const qint64 key = plain.getIcon().cacheKey();
    EXPECT_EQ(KIcon::getCompactKIcon(plain).getIcon().cacheKey(), key);
}

} // namespace

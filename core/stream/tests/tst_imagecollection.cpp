/*
 * Exercises the pool that maps pictures, icons, byte arrays and brushes to integer indexes, as a
 * collector and as a reader of a compiled image file. As a collector it hands out indexes and
 * turns them back into items. As a reader, with the wxr_env property set, it fetches records
 * through the offset table of a file that ImageCompiler or the test itself has written. The pool
 * is static state shared by the whole process, so the fixtures drop it around each test, and a
 * test that wants new indexes must unblock it first.
 */
#include "imagecollection.h"
#include "imagecompiler.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "messagecapture.h"
#include "streamtesthelpers.h"
#include "streamtesting.h"
#include "tempappdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

// Dropping the pool returns it to its starting state: blocked, empty and with 1 as the next index.
// The index values in the tests depend on that; without the drop they would vary with the order in
// which tests run.
class ImageCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override { ImageCollection::drop(); }
    void TearDown() override
    {
        qApp->setProperty("wxr_env", QVariant());
        ImageCollection::drop();
    }
};

TEST_F(ImageCollectionTest, NewPoolIsBlockedUntilOpened)
{
    QPixmap pixmap = testPixmap(2, 2, qRgb(1, 1, 1));
    QImage image = testImage(2, 2, qRgb(1, 1, 1));
    QIcon icon(pixmap);
    QByteArray bytes("x");
    KBrush brush;
    EXPECT_EQ(ImageCollection::getPixmapIndex(pixmap), -1);
    EXPECT_EQ(ImageCollection::getImageIndex(image), -1);
    EXPECT_EQ(ImageCollection::getIconIndex(icon), -1);
    EXPECT_EQ(ImageCollection::getByteArrayIndex(bytes), -1);
    EXPECT_EQ(ImageCollection::getKBrushIndex(brush), -1);

    ImageCollection::blockCollection(false);
    // All five kinds draw from one serial, so the indexes run from 1 to 5 across kinds. The
    // refused calls above used up no number. A default brush gets an index, whereas a null pixmap,
    // image or icon does not.
    EXPECT_EQ(ImageCollection::getPixmapIndex(pixmap), 1);
    EXPECT_EQ(ImageCollection::getImageIndex(image), 2);
    EXPECT_EQ(ImageCollection::getIconIndex(icon), 3);
    EXPECT_EQ(ImageCollection::getByteArrayIndex(bytes), 4);
    EXPECT_EQ(ImageCollection::getKBrushIndex(brush), 5);
}

TEST_F(ImageCollectionTest, EqualItemsShareOneIndex)
{
    ImageCollection::blockCollection(false);
    QImage image = testImage(3, 3, qRgb(7, 8, 9));
    QImage same = testImage(3, 3, qRgb(7, 8, 9));
    QImage other = testImage(3, 3, qRgb(0, 8, 9));
    EXPECT_EQ(ImageCollection::getImageIndex(image), 1);
    EXPECT_EQ(ImageCollection::getImageIndex(same), 1);
    EXPECT_EQ(ImageCollection::getImageIndex(other), 2);

    // Pixmaps compare by their pictures, not by identity.
    QPixmap pixmap = testPixmap(3, 3, qRgb(7, 8, 9));
    QPixmap equalPixmap = testPixmap(3, 3, qRgb(7, 8, 9));
    EXPECT_EQ(ImageCollection::getPixmapIndex(pixmap), 3);
    EXPECT_EQ(ImageCollection::getPixmapIndex(equalPixmap), 3);
    EXPECT_EQ(ImageCollection::getCollectionPixmap().size(), 1);
}

TEST_F(ImageCollectionTest, NullItemsGetNoIndexButEmptyByteArraysDo)
{
    ImageCollection::blockCollection(false);
    QPixmap pixmap;
    QImage image;
    QIcon icon;
    QByteArray nullBytes;
    QByteArray emptyBytes("");
    EXPECT_EQ(ImageCollection::getPixmapIndex(pixmap), -1);
    EXPECT_EQ(ImageCollection::getImageIndex(image), -1);
    EXPECT_EQ(ImageCollection::getIconIndex(icon), -1);
    EXPECT_EQ(ImageCollection::getByteArrayIndex(nullBytes), -1);
    EXPECT_EQ(ImageCollection::getByteArrayIndex(emptyBytes), 1);
}

TEST_F(ImageCollectionTest, OlderCollectionKeepsItsIndexAndItemIsCopiedForward)
{
    ImageCollection::blockCollection(false);
    QImage image = testImage(2, 2, qRgb(1, 2, 3));
    QImage filler = testImage(2, 2, qRgb(3, 2, 1));
    EXPECT_EQ(ImageCollection::getImageIndex(image), 1);

    // The second collection goes on top of the first and the serial continues: the filler gets 2.
    // The image is already known to the older collection as 1, so it keeps that index and is also
    // entered in the current one.
    ImageCollection::newCollection();
    EXPECT_EQ(ImageCollection::getImageIndex(filler), 2);
    EXPECT_EQ(ImageCollection::getImageIndex(image), 1);
    EXPECT_EQ(ImageCollection::getCollectionImage().keys(), (QList<int>{1, 2}));

    // Closing the inner collection discards its entries and makes the older one current again. The
    // filler existed only in the inner one, so index 2 now gives a null image.
    ImageCollection::endCollection();
    EXPECT_EQ(ImageCollection::getCollectionImage().keys(), QList<int>{1});
    EXPECT_EQ(ImageCollection::getIndexedImage(1), image);
    EXPECT_TRUE(ImageCollection::getIndexedImage(2).isNull());
}

TEST_F(ImageCollectionTest, ClosingTheLastCollectionEmptiesIt)
{
    ImageCollection::blockCollection(false);
    QByteArray bytes("abc");
    QPixmap pixmap = testPixmap(1, 1, qRgb(1, 1, 1));
    ImageCollection::getByteArrayIndex(bytes);
    ImageCollection::getPixmapIndex(pixmap);
    // The bytes took 1 and the pixmap 2. Closing empties both maps but leaves the pool usable, and
    // registering the same bytes again gives 3 because their old entry is gone.
    ImageCollection::endCollection();
    EXPECT_TRUE(ImageCollection::getCollectionByteArray().isEmpty());
    EXPECT_TRUE(ImageCollection::getCollectionPixmap().isEmpty());
    // The serial is not reset.
    EXPECT_EQ(ImageCollection::getByteArrayIndex(bytes), 3);
}

TEST_F(ImageCollectionTest, IndexZeroOrBelowIsAlwaysEmpty)
{
    QImage image = testImage(1, 1, qRgb(1, 1, 1));
    QMap<int, QImage> images{{0, image}, {-1, image}};
    ImageCollection::setCurrentImageCollection(images);
    EXPECT_TRUE(ImageCollection::getIndexedImage(0).isNull());
    EXPECT_TRUE(ImageCollection::getIndexedImage(-1).isNull());
}

TEST_F(ImageCollectionTest, SettingTheCurrentCollectionRaisesTheSerial)
{
    ImageCollection::blockCollection(false);
    QMap<int, QImage> images{{5, testImage(1, 1, qRgb(1, 1, 1))}, {9, testImage(1, 1, qRgb(2, 2, 2))}};
    // Installing a ready-made map must lift the serial above its highest key, or a new item could
    // get an index that already belongs to another. With keys 5 and 9 the next index is 10, and
    // the empty icon map must not lower it again.
    ImageCollection::setCurrentImageCollection(images);
    QMap<int, QIcon> empty;
    ImageCollection::setCurrentIconCollection(empty);
    QImage fresh = testImage(1, 1, qRgb(3, 3, 3));
    EXPECT_EQ(ImageCollection::getImageIndex(fresh), 10);
    EXPECT_EQ(ImageCollection::getIndexedImage(9), images.value(9));
}

TEST_F(ImageCollectionTest, AddedItemsKeepTheirIndexAndDoNotMoveTheSerial)
{
    ImageCollection::blockCollection(false);
    QByteArray bytes("pooled");
    KBrush brush;
    brush.setTextureIndex(3);
    // Items added under an explicit index leave the serial alone, unlike a map installed as the
    // current collection: after 10007 and 30001 the next index is still 1.
    ImageCollection::addQByteArray(10007, bytes);
    ImageCollection::addKBrush(30001, brush);
    EXPECT_EQ(ImageCollection::getIndexedByteArray(10007), bytes);
    EXPECT_EQ(ImageCollection::getIndexedKBrush(30001), brush);
    QByteArray other("other");
    EXPECT_EQ(ImageCollection::getByteArrayIndex(other), 1);
}

TEST_F(ImageCollectionTest, PruningKeepsOnlyIndexesReadWhileRecording)
{
    ImageCollection::blockCollection(false);
    QByteArray a("a");
    QByteArray b("b");
    QPixmap pixmap = testPixmap(1, 1, qRgb(1, 1, 1));
    ImageCollection::getByteArrayIndex(a);
    ImageCollection::getByteArrayIndex(b);
    ImageCollection::getPixmapIndex(pixmap);

    // The items hold 1, 2 and 3. Recording starts after they were registered, so the lookup of 2
    // is the one reference noted. Pruning works across kinds, so the pixmap at 3 goes as well.
    ImageCollection::beginReferenceIndex();
    ImageCollection::getIndexedByteArray(2);
    ImageCollection::removeUnreferencedIndex();
    ImageCollection::endReferenceIndex();

    EXPECT_EQ(ImageCollection::getCollectionByteArray().keys(), QList<int>{2});
    EXPECT_TRUE(ImageCollection::getCollectionPixmap().isEmpty());
}

// A compiled image file with one item of every kind, read on the panel side.
class RuntimePoolTest : public ImageCollectionTest
{
protected:
    void SetUp() override
    {
        ImageCollectionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        qApp->setProperty("wxr_env", true);
    }

    // Stores one item of each kind under indexes 1 to 5, the same pairs that expectEveryItemEmpty
    // asks for. The assertion returns from this helper alone: after a failed save the calling test
    // is marked as failed but continues.
    void writeCompiledFile()
    {
        ImageCompiler compiler;
        compiler.addItem(1, pixmap);
        compiler.addItem(2, image);
        compiler.addItem(3, icon);
        compiler.addItem(4, bytes);
        compiler.addItem(5, brush());
        ASSERT_TRUE(compiler.save());
    }

    static KBrush brush(int textureIndex = 6)
    {
        KBrush brush;
        brush.setTextureIndex(textureIndex);
        return brush;
    }

    QByteArray fileBytes() const
    {
        QFile file(KCompileFile::pixmapFileName(false));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void rewrite(const QByteArray &bytes) const
    {
        QFile file(KCompileFile::pixmapFileName(false));
        // WriteOnly truncates, so the new content replaces the whole file even when it is shorter.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void expectEveryItemEmpty() const
    {
        EXPECT_TRUE(ImageCollection::getIndexedPixmap(1).isNull());
        EXPECT_TRUE(ImageCollection::getIndexedImage(2).isNull());
        EXPECT_TRUE(ImageCollection::getIndexedIcon(3).isNull());
        EXPECT_TRUE(ImageCollection::getIndexedByteArray(4).isNull());
        EXPECT_EQ(ImageCollection::getIndexedKBrush(5), KBrush());
    }

    TempAppDir dir;
    const QPixmap pixmap = testPixmap(5, 4, qRgb(10, 20, 30));
    const QImage image = testImage(3, 2, qRgb(40, 50, 60));
    const QIcon icon = QIcon(testPixmap(8, 8, qRgb(70, 80, 90)));
    const QByteArray bytes = QByteArray("embedded file");
};

TEST_F(RuntimePoolTest, ItemsAreReadFromTheCompiledImageFile)
{
    writeCompiledFile();
    for (bool mapped : {false, true}) {
        if (mapped) {
            ASSERT_TRUE(ImageCollection::initCache());
        }
        EXPECT_EQ(ImageCollection::getIndexedPixmap(1).toImage(), pixmap.toImage()) << mapped;
        EXPECT_EQ(ImageCollection::getIndexedImage(2).convertToFormat(QImage::Format_ARGB32), image) << mapped;
        EXPECT_EQ(ImageCollection::getIndexedIcon(3).pixmap(8, 8).toImage().pixel(1, 1), qRgb(70, 80, 90)) << mapped;
        EXPECT_EQ(ImageCollection::getIndexedByteArray(4), bytes) << mapped;
        EXPECT_EQ(ImageCollection::getIndexedKBrush(5).textureIndex(), 6) << mapped;
    }
}

TEST_F(RuntimePoolTest, OffsetsPointAtTheRecordLengths)
{
    writeCompiledFile();
    const QByteArray file = fileBytes();
    // The offset is absolute and points at the record's four-byte little-endian length, with the
    // content right after it. Zero means that the index is not in the table; no record can lie
    // there because the head occupies the start of the file.
    const quint32 offset = ImageCollection::getOffsetByIndex(4);
    ASSERT_GT(offset, 0u);
    ASSERT_LE(offset + 4 + bytes.size(), quint32(file.size()));
    EXPECT_EQ(qFromLittleEndian<qint32>(file.constData() + offset), bytes.size());
    EXPECT_EQ(file.mid(offset + 4, bytes.size()), bytes);
    EXPECT_EQ(ImageCollection::getOffsetByIndex(99), 0u);
}

TEST_F(RuntimePoolTest, RepeatedIndexInTheTableFindsThePairReadLast)
{
    const QByteArray head = writtenBy([](KDataStream &s) { KFileHead::writeFileHead(s); });
    // After the head come a big-endian count of 2 and two pairs of index and offset, both for
    // index 4. Offset 0 leads to abc and offset 7 to xyz, since the first record takes 4 + 3
    // bytes. The later pair wins. Record lengths are little-endian, unlike the table.
    rewrite(head + QByteArray::fromHex("00000002"
                                       "0000000400000000"
                                       "0000000400000007"
                                       "03000000616263"
                                       "0300000078797a"));
    EXPECT_EQ(ImageCollection::getIndexedByteArray(4), "xyz");
    // Table offsets count from the end of the table, so the absolute position is the head, 4 bytes
    // of count, two 8-byte pairs and then 7.
    EXPECT_EQ(ImageCollection::getOffsetByIndex(4), quint32(head.size() + 4 + 16 + 7));
}

TEST_F(RuntimePoolTest, MissingIndexGivesEmptyItemWithoutMessage)
{
    writeCompiledFile();
    MessageCapture capture;
    EXPECT_TRUE(ImageCollection::getIndexedPixmap(42).isNull());
    EXPECT_EQ(ImageCollection::getIndexedKBrush(42), KBrush());
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(RuntimePoolTest, EleventhBrushEvictsTheLeastRecentlyUsed)
{
    ImageCompiler compiler;
    for (int i = 1; i <= 11; ++i)
        compiler.addItem(unsigned(i), brush(i + 100));
    ASSERT_TRUE(compiler.save());
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(ImageCollection::getIndexedKBrush(i).textureIndex(), i + 100);

    // Cached brushes are served without the file; the oldest was dropped.
    ImageCollection::getIndexedKBrush(2);
    // An eleventh distinct brush exceeds the ten kept, so 1, unused for longest, has to go.
    // Removing the file then separates the cases: 2 and 11 can come only from memory, while 1
    // needs the file and gives a default brush.
    ImageCollection::getIndexedKBrush(11);
    ASSERT_TRUE(QFile::remove(KCompileFile::pixmapFileName(false)));
    EXPECT_EQ(ImageCollection::getIndexedKBrush(2).textureIndex(), 102);
    EXPECT_EQ(ImageCollection::getIndexedKBrush(11).textureIndex(), 111);
    EXPECT_EQ(ImageCollection::getIndexedKBrush(1), KBrush());
}

// A colour brush whose Qt part is a gradient: its stop count damaged in the
// compiled file (2 becomes 0x7f000002), then every byte of the record in turn.
// The panel gets the default brush or some brush; it never crashes.
TEST_F(RuntimePoolTest, DamagedBrushRecordGivesTheDefaultBrush)
{
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    KBrush colour;
    colour.setQBrush(QBrush(gradient));
    colour.setKColor(KColor(3));
    ImageCompiler compiler;
    compiler.addItem(5, colour);
    ASSERT_TRUE(compiler.save());
    ASSERT_EQ(ImageCollection::getIndexedKBrush(5).brush(), QBrush(gradient));

    const QByteArray file = fileBytes();
    const int record = int(ImageCollection::getOffsetByIndex(5)) + 4;
    // The record starts behind its four-byte length. Two stops make the count 00000002, which is
    // searched for as a byte pattern; a failed search gives -1 and is caught by the assertion
    // below.
    const int stopCount = file.indexOf(QByteArray::fromHex("00000002"), record + 4 + 2);
    ASSERT_GT(stopCount, record);
    QByteArray damaged = file;
    damaged.replace(stopCount, 4, QByteArray::fromHex("7f000002"));
    // A brush already read stays cached, so without the drop the damaged file would not be
    // consulted.
    ImageCollection::drop();
    rewrite(damaged);
    EXPECT_EQ(ImageCollection::getIndexedKBrush(5), KBrush());

    // The brush is the one item in the file, so its record runs to the end. Each step changes a
    // single byte of the intact copy, and the result is ignored because a changed byte may still
    // give a readable brush.
    for (int position = record; position < file.size(); ++position) {
        for (char value : {char(0x00), char(0xff), char(0x7f)}) {
            damaged = file;
            damaged[position] = value;
            ImageCollection::drop();
            rewrite(damaged);
            ImageCollection::getIndexedKBrush(5);
        }
    }
}

TEST_F(RuntimePoolTest, FileWithBadHeadIsRejectedOnEveryRead)
{
    writeCompiledFile();
    QByteArray damaged = fileBytes();
    damaged[7] = 2; // head version 2
    rewrite(damaged);

    // Each lookup checks the head again and reports the failure, so two reads give two identical
    // lines.
    MessageCapture capture;
    EXPECT_TRUE(ImageCollection::getIndexedByteArray(4).isNull());
    EXPECT_TRUE(ImageCollection::getIndexedByteArray(4).isNull());
    const QString expected =
        QStringLiteral("File \"%1\" head validation error. ").arg(KCompileFile::pixmapFileName(false));
    EXPECT_EQ(capture.lines().count(expected), 2) << capture.lines().join('\n').toStdString();
}

TEST_F(RuntimePoolTest, MissingFileGivesEmptyItems)
{
    expectEveryItemEmpty();
    EXPECT_FALSE(ImageCollection::initCache());
}

TEST_F(RuntimePoolTest, DamagedFilesFailCleanly)
{
    writeCompiledFile();
    const QByteArray good = fileBytes();
    // The stream version and the file head come before the table.
    const int tableStart = writtenBy([](KDataStream &s) { KFileHead::writeFileHead(s); }).size();
    // The table is a 4-byte count and five 8-byte pairs, 44 bytes in all. The count is asserted
    // before patching because the positions below hold for five entries.
    const int dataStart = tableStart + 4 + 5 * 8;
    ASSERT_EQ(qFromBigEndian<qint32>(good.constData() + tableStart), 5);

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QByteArray badOffsets = good;
    // Point every table entry far beyond the end of the file.
    for (int entry = 0; entry < 5; ++entry)
        qToBigEndian<qint32>(0x7ffffff0, badOffsets.data() + tableStart + 4 + entry * 8 + 4);
    QByteArray negativeCount = good;
    qToBigEndian<qint32>(-1, negativeCount.data() + tableStart);
    QByteArray shortRecords = good;
    for (int entry = 0; entry < 5; ++entry) {
        // Offsets are read from the intact copy and are relative to dataStart, where each leads to
        // a record's length. A length of 0x7fffffff would also overflow a signed 32-bit sum with
        // any position above zero.
        const int offset = qFromBigEndian<qint32>(good.constData() + tableStart + 4 + entry * 8 + 4);
        qToLittleEndian<qint32>(0x7fffffff, shortRecords.data() + dataStart + offset);
    }
    QByteArray negativeLengths = good;
    for (int entry = 0; entry < 5; ++entry) {
        const int offset = qFromBigEndian<qint32>(good.constData() + tableStart + 4 + entry * 8 + 4);
        qToLittleEndian<qint32>(-5, negativeLengths.data() + dataStart + offset);
    }
    // The cuts fall inside different parts: tableStart + 10 leaves the count and 6 bytes of the
    // first pair, and dataStart + 2 leaves half of the first record's length.
    const Case cases[] = {
        {"offsets beyond the end", badOffsets},
        {"negative table count", negativeCount},
        {"record lengths beyond the end", shortRecords},
        {"negative record lengths", negativeLengths},
        {"truncated inside the table", good.left(tableStart + 10)},
        {"truncated inside the head", good.left(10)},
        {"truncated after the table", good.left(dataStart + 2)},
        {"empty file", QByteArray()},
    };
    for (const Case &c : cases) {
        for (bool mapped : {false, true}) {
            // The drop removes what the previous case left in the pool, and the new content must
            // be in place before initCache opens the file.
            ImageCollection::drop();
            qApp->setProperty("wxr_env", true);
            rewrite(c.bytes);
            if (mapped)
                ImageCollection::initCache();
            SCOPED_TRACE(std::string(c.name) + (mapped ? " (mapped)" : ""));
            expectEveryItemEmpty();
        }
    }
}

} // namespace

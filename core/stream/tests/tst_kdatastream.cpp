/*
 * Pins down the bytes that KDataStream writes and checks that it reads them back, for plain
 * values, Qt types, pictures and containers. A stream opens with a four-byte version, and that
 * number decides which form a picture, pen or icon takes. Where the pool applies, an item goes out
 * as flag 01 with an index into the static ImageCollection, or as flag 00 with the Qt form inline.
 * Pooled bytes have meaning only while the pool still holds the item, so those tests write and
 * read before the fixture drops it.
 */
#include "imagecollection.h"
#include "kdatastream.h"
#include "kicon.h"
#include "streamtesthelpers.h"
#include "streamtesting.h"
#include "tempappdir.h"

#include <QBrush>
#include <QBuffer>
#include <QFont>
#include <QIcon>
#include <QPen>
#include <QTime>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

class KDataStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { ImageCollection::drop(); }
    void TearDown() override { ImageCollection::drop(); }

    static void openPool() { ImageCollection::blockCollection(false); }
};

TEST_F(KDataStreamTest, WriterStampsApplicationVersionAndReaderTakesIt)
{
    const QByteArray bytes = writtenBy([](KDataStream &) {});
    EXPECT_EQ(bytes, hex("0000005f"));

    KDataStream reader(bytes);
    EXPECT_EQ(reader.KVersion(), 95);
    EXPECT_EQ(reader.status(), QDataStream::Ok);

    QBuffer device;
    device.open(QIODevice::ReadWrite);
    // The stamp is written by the constructor: the device already holds it while the stream is
    // still open and nothing has been sent.
    KDataStream onDevice(&device, KDataStream::Write);
    EXPECT_EQ(device.data(), hex("0000005f"));
}

TEST_F(KDataStreamTest, StreamWithoutHeadReadsVersionZeroPastEnd)
{
    // Braces are needed here, since with parentheses this line would declare a function. Without a
    // head the version falls back to 0, the status records the short read, and a later read gives
    // zero instead of leaving the old value.
    KDataStream reader{QByteArray()};
    EXPECT_EQ(reader.KVersion(), 0);
    EXPECT_EQ(reader.status(), QDataStream::ReadPastEnd);
    int value = 7;
    reader >> value;
    EXPECT_EQ(value, 0);
}

TEST_F(KDataStreamTest, ReadModeOverByteArrayReplacesTheVersion)
{
    QByteArray bytes = versionHead(12) + hex("00000007");
    KDataStream reader(&bytes, KDataStream::Read);
    EXPECT_EQ(reader.KVersion(), 12);
    int value = 0;
    reader >> value;
    EXPECT_EQ(value, 7);
    EXPECT_EQ(bytes.size(), 8); // nothing written, nothing truncated
}

TEST_F(KDataStreamTest, PlainTypesTakeQtForms)
{
    const QByteArray bytes = writtenBy([](KDataStream &s) {
        s << static_cast<signed char>(-2) << short(0x0102) << 0x01020304 << 0x0102030405060708LL << true << 1.5f
          << 2.5 << "ab" << static_cast<const char *>(nullptr);
    });
    // The float takes eight bytes because QDataStream writes floating-point values in double
    // precision by default. A C string carries its length including the terminator, 3 for ab, and
    // a null pointer is written as length 0.
    EXPECT_EQ(bytes.toHex(), hex("0000005f"
                                 "fe"
                                 "0102"
                                 "01020304"
                                 "0102030405060708"
                                 "01"
                                 "3ff8000000000000"
                                 "4004000000000000"
                                 "00000003616200"
                                 "00000000")
                                 .toHex());

    KDataStream reader(bytes);
    signed char c = 0;
    short sh = 0;
    int i = 0;
    long long ll = 0;
    bool b = false;
    float f = 0;
    double d = 0;
    char *text = nullptr;
    reader >> c >> sh >> i >> ll >> b >> f >> d >> text;
    EXPECT_EQ(c, -2);
    EXPECT_EQ(sh, 0x0102);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(ll, 0x0102030405060708LL);
    EXPECT_TRUE(b);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.5);
    EXPECT_STREQ(text, "ab");
    // Reading into a char pointer allocates the text with new[], and the caller owns it.
    delete[] text;
}

TEST_F(KDataStreamTest, QtValueTypesRoundTripInQtForms)
{
    const QFont font(QStringLiteral("Sans"), 12);
    const QByteArray bytes = writtenBy([&](KDataStream &s) {
        s << QColor(1, 2, 3) << QString("x") << QPoint(1, 2) << QPointF(0.5, 1) << QSize(3, 4) << QRect(1, 2, 3, 4)
          << QVariant(5) << QByteArray("ab") << QTime(1, 2, 3) << font;
    });
    EXPECT_EQ(bytes.mid(4), qtForm(QColor(1, 2, 3), QString("x"), QPoint(1, 2), QPointF(0.5, 1), QSize(3, 4),
                                   QRect(1, 2, 3, 4), QVariant(5), QByteArray("ab"), QTime(1, 2, 3), font));

    KDataStream reader(bytes);
    QColor colour;
    QString text;
    QPoint point;
    QPointF pointF;
    QSize size;
    QRect rect;
    QVariant variant;
    QByteArray array;
    QTime time;
    QFont readFont;
    reader >> colour >> text >> point >> pointF >> size >> rect >> variant >> array >> time >> readFont;
    EXPECT_EQ(colour, QColor(1, 2, 3));
    EXPECT_EQ(text, "x");
    EXPECT_EQ(pointF, QPointF(0.5, 1));
    EXPECT_EQ(rect, QRect(1, 2, 3, 4));
    EXPECT_EQ(variant, QVariant(5));
    EXPECT_EQ(time, QTime(1, 2, 3));
    EXPECT_EQ(readFont, font);
    EXPECT_EQ(reader.status(), QDataStream::Ok);
}

TEST_F(KDataStreamTest, PenIsWrittenWithoutItsBrushThenTheBrush)
{
    const QPen pen(QBrush(Qt::red), 2);
    const QByteArray bytes = written(pen);

    QPen withoutBrush = pen;
    withoutBrush.setBrush(QBrush());
    // The pen goes first with an empty brush, then the real brush in plain Qt form, without the
    // flag byte that a brush written on its own carries at this version.
    EXPECT_EQ(bytes, versionHead(95) + qtForm(withoutBrush, QBrush(Qt::red)));

    KDataStream reader(bytes);
    QPen read;
    reader >> read;
    EXPECT_EQ(read.brush(), QBrush(Qt::red));
    EXPECT_EQ(read.widthF(), 2.0);
}

TEST_F(KDataStreamTest, VersionZeroTakesQtFormsForPicturesAndPens)
{
    openPool(); // even an open pool is not used at version 0
    const QPen pen(QBrush(Qt::blue), 3);
    const QPixmap pixmap = testPixmap(4, 3, qRgb(1, 2, 3));
    const QByteArray bytes = writtenBy([&](KDataStream &s) { s << pen << pixmap << QBrush(Qt::green); }, 0);
    EXPECT_EQ(bytes.mid(4), qtForm(pen, pixmap, QBrush(Qt::green)));

    // The helper's second argument changes the form of the body, but the stamp still says 95. A
    // reader would choose its forms by that number, so the first four bytes are replaced by a head
    // that matches the body.
    KDataStream reader(versionHead(0) + bytes.mid(4));
    QPen readPen;
    QPixmap readPixmap;
    QBrush readBrush;
    reader >> readPen >> readPixmap >> readBrush;
    EXPECT_EQ(readPen, pen);
    EXPECT_EQ(readPixmap.toImage(), pixmap.toImage());
    EXPECT_EQ(readBrush, QBrush(Qt::green));
    EXPECT_TRUE(ImageCollection::getCollectionPixmap().isEmpty());
}

TEST_F(KDataStreamTest, PixmapsAndImagesArePooledByIndex)
{
    openPool();
    const QPixmap pixmap = testPixmap(4, 3, qRgb(1, 2, 3));
    const QImage image = testImage(2, 2, qRgb(9, 9, 9));
    const QByteArray bytes = writtenBy([&](KDataStream &s) { s << pixmap << pixmap << image; });
    // Each reference is flag 01 and a four-byte index. The repeated pixmap reuses 1, and the image
    // gets 2 because all kinds share one serial. The reader below can resolve the numbers because
    // the pool has not been dropped in between.
    EXPECT_EQ(bytes, hex("0000005f"
                         "0100000001"
                         "0100000001"
                         "0100000002"));

    KDataStream reader(bytes);
    QPixmap first;
    QPixmap second;
    QImage readImage;
    reader >> first >> second >> readImage;
    EXPECT_EQ(first.toImage(), pixmap.toImage());
    EXPECT_EQ(second.toImage(), pixmap.toImage());
    EXPECT_EQ(readImage, image);
}

TEST_F(KDataStreamTest, PicturesGoInlineWhilePoolIsBlockedOrItemIsNull)
{
    const QPixmap pixmap = testPixmap(4, 3, qRgb(1, 2, 3));
    const QByteArray blocked = written(pixmap);
    EXPECT_EQ(blocked, versionHead(95) + hex("00") + qtForm(pixmap));

    openPool();
    const QByteArray nullImage = written(QImage());
    // Even an open pool gives a null image no index, so it goes inline: flag 00, then Qt's four
    // zero bytes for a null picture.
    EXPECT_EQ(nullImage, hex("0000005f"
                             "00"
                             "00000000"));

    KDataStream reader(blocked);
    QPixmap read;
    reader >> read;
    EXPECT_EQ(read.toImage(), pixmap.toImage());
}

TEST_F(KDataStreamTest, PooledReferenceToUnknownIndexGivesEmptyItem)
{
    KDataStream reader(hex("0000005f"
                           "0100000063"));
    // The target starts out as a real pixmap, so a null result shows that the failed lookup of
    // 0x63, which is 99, overwrote it.
    QPixmap pixmap = testPixmap(1, 1, qRgb(0, 0, 0));
    reader >> pixmap;
    EXPECT_TRUE(pixmap.isNull());
}

TEST_F(KDataStreamTest, TextureBrushCarriesPoolIndexOfItsTexture)
{
    openPool();
    const QPixmap texture = testPixmap(2, 2, qRgb(200, 0, 0));
    const QByteArray bytes = writtenBy([&](KDataStream &s) { s << QBrush(texture) << QBrush(Qt::red); });
    // The textured brush shrinks to flag and index, so its own colour and transform are not in the
    // stream. The solid brush has no texture to pool and follows flag 00 in Qt form.
    EXPECT_EQ(bytes, versionHead(95) + hex("0100000001") + hex("00") + qtForm(QBrush(Qt::red)));

    // The reader sets the texture on the brush it was given: its colour stays.
    KDataStream reader(bytes);
    QBrush brush(Qt::blue);
    QBrush solid;
    reader >> brush >> solid;
    EXPECT_EQ(brush.style(), Qt::TexturePattern);
    EXPECT_EQ(brush.color(), QColor(Qt::blue));
    EXPECT_EQ(brush.texture().toImage(), texture.toImage());
    EXPECT_EQ(solid, QBrush(Qt::red));
}

TEST_F(KDataStreamTest, TextureBrushWithoutPoolIndexTravelsInline)
{
    const QPixmap texture = testPixmap(2, 2, qRgb(200, 0, 0));
    const QByteArray bytes = written(QBrush(texture));
    EXPECT_EQ(bytes, versionHead(95) + hex("00") + qtForm(QBrush(texture)));

    KDataStream reader(bytes);
    QBrush brush;
    reader >> brush;
    EXPECT_EQ(brush.texture().toImage(), texture.toImage());
}

TEST_F(KDataStreamTest, IconFormsFollowTheVersion)
{
    openPool();
    const QPixmap pixmap = testPixmap(16, 16, qRgb(1, 2, 3));
    const QIcon icon(pixmap);

    // Versions 1 to 8: the pixmaps listed with mode and state (Normal, Off).
    const QByteArray listed = writtenBy([&](KDataStream &s) { s << icon; }, 5);
    // One entry is listed: mode 0 is Normal, state 1 is Off, and the pixmap itself is a pool
    // reference. It takes index 1, which is why the whole icon gets 2 below.
    EXPECT_EQ(listed, hex("0000005f"
                          "00000001"
                          "00000000"
                          "00000001"
                          "0100000001"));

    // From version 9: the icon itself is pooled (the serial is shared by all kinds).
    const QByteArray pooled = writtenBy([&](KDataStream &s) { s << icon; }, 9);
    EXPECT_EQ(pooled, hex("0000005f"
                          "0100000002"));

    KDataStream listReader(versionHead(5) + listed.mid(4));
    QIcon fromList;
    listReader >> fromList;
    ASSERT_EQ(fromList.availableSizes(QIcon::Normal, QIcon::Off), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(fromList.pixmap(16, 16).toImage().pixel(0, 0), qRgb(1, 2, 3));

    KDataStream pooledReader(pooled);
    QIcon fromPool;
    pooledReader >> fromPool;
    // Equal cache keys show that the pool returned the same shared icon. The list form builds a
    // new icon, so there the size and a pixel are compared instead.
    EXPECT_EQ(fromPool.cacheKey(), icon.cacheKey());
}

TEST_F(KDataStreamTest, IconWithoutPixmapsInListFormIsMinusOneThenQtForm)
{
    const QByteArray bytes = writtenBy([](KDataStream &s) { s << QIcon(); }, 3);
    EXPECT_EQ(bytes, hex("0000005f"
                         "ffffffff"
                         "ffffffff")); // Qt's form of a null icon: a null engine key

    KDataStream reader(versionHead(3) + bytes.mid(4));
    QIcon icon;
    reader >> icon;
    EXPECT_TRUE(icon.isNull());
    EXPECT_EQ(reader.status(), QDataStream::Ok);
}

TEST_F(KDataStreamTest, IconPixmapListWithCorruptCountStopsAtTheEnd)
{
    // The count promises over two billion pixmaps, but the data ends after one mode and state.
    // Reading has to stop on the stream status, because following the count would keep it running.
    KDataStream reader(versionHead(4) + hex("7fffffff"
                                            "00000000"
                                            "00000001"));
    QIcon icon;
    reader >> icon;
    EXPECT_NE(reader.status(), QDataStream::Ok);
}

TEST_F(KDataStreamTest, NamedIconTakesTheStreamIconFormFromVersionTwenty)
{
    openPool();
    QString name = QStringLiteral(":/none.png");
    KIcon icon(name);
    icon.setIcon(QIcon(testPixmap(8, 8, qRgb(5, 5, 5))));

    const QByteArray old = writtenBy([&](KDataStream &s) { s << icon; }, 19);
    EXPECT_EQ(old, versionHead(95) + qtForm(name, icon.getIcon()));

    const QByteArray current = writtenBy([&](KDataStream &s) { s << icon; }, 20);
    // Index 1 is still free at this point, which shows that the version 19 form put nothing into
    // the pool although it was open.
    EXPECT_EQ(current, versionHead(95) + qtForm(name) + hex("0100000001"));

    KDataStream reader(current);
    KIcon read;
    reader >> read;
    EXPECT_EQ(read.getName(), name);
    EXPECT_EQ(read.getIcon().cacheKey(), icon.getIcon().cacheKey());
}

TEST_F(KDataStreamTest, NamedIconReadWithoutPictureIsRebuiltFromItsPath)
{
    TempAppDir dir;
    const QString path = dir.filePath("icon.png");
    ASSERT_TRUE(testImage(6, 6, qRgb(10, 20, 30)).save(path, "PNG"));

    KIcon icon;
    icon.setName(path);
    const QByteArray bytes = written(icon);

    // Only the path was set on the written icon. The picture is loaded from that path, so the file
    // must still exist when the icon is read; the directory lives until the end of the test.
    KDataStream reader(bytes);
    KIcon read;
    reader >> read;
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.getIcon().pixmap(6, 6).toImage().pixel(0, 0), qRgb(10, 20, 30));
}

TEST_F(KDataStreamTest, BigArraysArePooledAtEveryVersion)
{
    const QByteArray payload("abc");
    const QByteArray blocked = writtenBy([&](KDataStream &s) { s.exportBigArray(payload); }, 0);
    EXPECT_EQ(blocked, hex("0000005f"
                           "00"
                           "00000003616263"));

    openPool();
    // Version 0 keeps pixmaps out of the pool, yet big arrays use it at that version too. The flag
    // tells the two forms apart, so one call reads both.
    const QByteArray pooled = writtenBy([&](KDataStream &s) { s.exportBigArray(payload); }, 0);
    EXPECT_EQ(pooled, hex("0000005f"
                          "0100000001"));

    for (const QByteArray &bytes : {blocked, pooled}) {
        KDataStream reader(bytes);
        QByteArray read;
        reader.importBigArray(read);
        EXPECT_EQ(read, payload);
    }
}

TEST_F(KDataStreamTest, ContainersTakeQtFourEightForms)
{
    const QList<int> list{1, 2};
    QMap<int, QString> map;
    map.insert(1, QStringLiteral("a"));
    map.insert(2, QStringLiteral("b"));
    const QVector<QPair<int, bool>> pairs{qMakePair(3, true)};

    const QByteArray bytes = writtenBy([&](KDataStream &s) { s << list << map << pairs; });
    // Counts and string lengths take four bytes. A string's length is in bytes of UTF-16, so one
    // letter gives 2. A pair has no count of its own: 3 and true are simply four bytes and one.
    EXPECT_EQ(bytes, hex("0000005f"
                         "00000002"
                         "00000001"
                         "00000002"
                         // maps go from the last entry to the first
                         "00000002"
                         "00000002"
                         "000000020062"
                         "00000001"
                         "000000020061"
                         "00000001"
                         "00000003"
                         "01"));

    KDataStream reader(bytes);
    QList<int> readList;
    QMap<int, QString> readMap;
    QVector<QPair<int, bool>> readPairs;
    reader >> readList >> readMap >> readPairs;
    EXPECT_EQ(readList, list);
    EXPECT_EQ(readMap, map);
    EXPECT_EQ(readPairs, pairs);
}

TEST_F(KDataStreamTest, PicturesInsideContainersArePooled)
{
    openPool();
    const QList<QPixmap> pixmaps{testPixmap(1, 1, qRgb(1, 1, 1)), testPixmap(1, 1, qRgb(2, 2, 2))};
    QHash<int, QImage> images;
    images.insert(7, testImage(1, 1, qRgb(1, 1, 1)));
    const QByteArray bytes = writtenBy([&](KDataStream &s) { s << pixmaps << images; });
    // The hash key travels as a plain integer while its value goes through the pool. The image has
    // the colour of the first pixmap but still gets a new index, 3, because kinds are matched
    // separately and share the serial.
    EXPECT_EQ(bytes, hex("0000005f"
                         "00000002"
                         "0100000001"
                         "0100000002"
                         "00000001"
                         "00000007"
                         "0100000003"));
}

TEST_F(KDataStreamTest, ListEndingEarlyKeepsElementsReadIncludingThePartialOne)
{
    struct Case {
        const char *data;
        QList<int> expected;
        QDataStream::Status status;
    };
    // With count 3 and two bytes left after 1 and 2, the third read fails and its 0 is kept. With
    // the data ending right after 2, no third element is added. Count 1 with no data at all still
    // tries once and yields a single 0, so the check for the end does not come before the first
    // element.
    const Case cases[] = {
        {"00000003"
         "00000001"
         "00000002"
         "0000",
         {1, 2, 0},
         QDataStream::ReadPastEnd},
        // The data ends on an element boundary before the count: still a short read.
        {"00000003"
         "00000001"
         "00000002",
         {1, 2},
         QDataStream::ReadPastEnd},
        {"00000001", {0}, QDataStream::ReadPastEnd},
        {"00000002"
         "00000001"
         "00000002",
         {1, 2},
         QDataStream::Ok},
    };
    for (const Case &c : cases) {
        KDataStream reader(versionHead(95) + hex(c.data));
        QList<int> list{9, 9, 9, 9};
        reader >> list;
        EXPECT_EQ(list, c.expected) << c.data;
        EXPECT_EQ(reader.status(), c.status) << c.data;
    }
}

TEST_F(KDataStreamTest, SetAndVectorEndingEarlyStopAtTheEnd)
{
    KDataStream reader(versionHead(95) + hex("00000005"
                                             "00000001"
                                             "00000002"));
    QSet<int> set;
    reader >> set;
    EXPECT_EQ(set, (QSet<int>{1, 2}));
    EXPECT_EQ(reader.status(), QDataStream::ReadPastEnd);

    KDataStream vectorReader(versionHead(95) + hex("00000005"
                                                   "00000001"));
    QVector<int> vector;
    vectorReader >> vector;
    EXPECT_EQ(vector, QVector<int>{1});
    EXPECT_EQ(vectorReader.status(), QDataStream::ReadPastEnd);
}

TEST_F(KDataStreamTest, CorruptCountsReserveNoMoreThanTheDataLeft)
{
    for (const char *count : {"7fffffff", "ffffffff", "80000000"}) {
        // Read as signed numbers, the counts are the highest value, -1 and the lowest value. The
        // eight bytes left hold exactly one double, so one element is read, and the capacity must
        // follow the bytes available instead of the count.
        KDataStream reader(versionHead(95) + hex(count) + hex("0000000100000002"));
        QVector<double> vector;
        reader >> vector;
        EXPECT_LE(vector.capacity(), 8) << count;
        EXPECT_EQ(vector.size(), 1) << count;
        EXPECT_EQ(reader.status(), QDataStream::ReadPastEnd) << count;

        KDataStream listReader(versionHead(95) + hex(count) + hex("00000002006100000002"));
        QList<QString> list;
        listReader >> list;
        EXPECT_LE(list.size(), 2) << count;
        EXPECT_EQ(list.first(), "a") << count;

        // The key 1 is present but its value is missing, and unlike a list the hash keeps no
        // partial entry.
        KDataStream hashReader(versionHead(95) + hex(count) + hex("00000001"));
        QHash<int, QString> hash;
        hashReader >> hash;
        EXPECT_TRUE(hash.isEmpty()) << count;
        EXPECT_EQ(hashReader.status(), QDataStream::ReadPastEnd) << count;
    }
}

TEST_F(KDataStreamTest, MapReaderResetsAndRestoresAnEarlierBadStatus)
{
    QMap<int, int> map;
    map.insert(4, 5);
    const QByteArray bytes = written(map);

    KDataStream reader(bytes);
    // QDataStream ignores a new status while an error is set, so the map reader has to reset it to
    // notice its own errors and then put the earlier one back. Here the map is read in full and
    // the old status survives.
    reader.setStatus(QDataStream::ReadPastEnd);
    QMap<int, int> read;
    reader >> read;
    EXPECT_EQ(read, map);
    EXPECT_EQ(reader.status(), QDataStream::ReadPastEnd);

    // Cutting two bytes leaves half of the value 5. The target still holds the entry from the
    // previous read, so an empty result shows that a failed read clears the map.
    KDataStream truncated(bytes.left(bytes.size() - 2));
    truncated >> read;
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(truncated.status(), QDataStream::ReadPastEnd);
}

} // namespace

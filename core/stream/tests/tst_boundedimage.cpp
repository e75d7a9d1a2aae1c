// Pictures are decoded only when the size in their head fits the bound:
// heads of huge pictures are refused at once, whether the picture comes as
// bytes or inside a stream, and pictures of a sound size decode as before.

#include "boundedimage.h"
#include "imagetesting.h"
#include "kvaluereader.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A PNG of 8-bit RGB whose head names the size; its pixel data is cut
// short, as a decoder only finds out once it has made room for them all.
QByteArray pngHead(int width, int height)
{
    const QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height)) + QByteArray("\x08\x02\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray("\x78\x9c", 2))
           + chunk("IEND", QByteArray());
}

} // namespace

TEST(BoundedImage, PicturesBeyondTheBoundAreRefusedBeforeDecoding)
{
    struct Case
    {
        QSize size;
        bool fits;
    };
    const Case cases[] = {
        {{16000, 16000}, false},
        {{BoundedImage::MaxSide + 1, 1}, false},
        {{1, BoundedImage::MaxSide + 1}, false},
        {{4097, 4096}, false},
        {{4096, 4096}, true},
        {{BoundedImage::MaxSide, 2048}, true},
        {{800, 480}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        EXPECT_EQ(BoundedImage::fits(c.size), c.fits);
        if (c.fits)
            continue;
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(BoundedImage::fromData(pngHead(c.size.width(), c.size.height()), "PNG").isNull());
        EXPECT_TRUE(BoundedImage::pixmapFromData(pngHead(c.size.width(), c.size.height())).isNull());
        EXPECT_LT(timer.elapsed(), 100);
    }
}

TEST(BoundedImage, AWholePictureOnePixelBeyondTheBoundIsRefused)
{
    for (const QSize &size : {QSize(BoundedImage::MaxSide + 1, 1), QSize(1, BoundedImage::MaxSide + 1)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        EXPECT_TRUE(BoundedImage::fromData(pngOf(image)).isNull());
        const QSize bound(BoundedImage::MaxSide, BoundedImage::MaxSide);
        const QImage fitting = image.copy(QRect(QPoint(0, 0), size.boundedTo(bound)));
        EXPECT_EQ(BoundedImage::fromData(pngOf(fitting)).size(), fitting.size());
    }
}

TEST(BoundedImage, APictureOfASoundSizeDecodesAsBefore)
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(Qt::cyan);
    image.setPixelColor(4, 2, Qt::red);
    const QImage decoded = BoundedImage::fromData(pngOf(image), "PNG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_EQ(BoundedImage::pixmapFromData(pngOf(image)).size(), QSize(5, 3));
}

TEST(BoundedImage, AHugePictureInAStreamIsNullAndTheStreamDamaged)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(1);
        out.writeRawData(pngHead(16000, 16000).constData(), pngHead(16000, 16000).size());
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    QImage image(2, 2, QImage::Format_RGB32);
    KValueReader::read(in, image);
    EXPECT_TRUE(image.isNull());
    EXPECT_NE(in.status(), QDataStream::Ok);
}

// QR symbols: their geometry, a painted symbol read back by an outside
// decoder (zbarimg), and a text too long for any symbol.
#include "messagecapture.h"
#include "qrpainting.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage whiteImage(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The text zbarimg reads from the picture, or a null string when it reads
// none. The picture goes onto a wider white page: the symbol's own quiet
// zone is one module, readers like four.
QString decodeWithZbar(const QImage &image)
{
    QImage page(image.width() + 80, image.height() + 80, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(40, 40, image);
    painter.end();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("symbol.png"));
    if (!page.save(file))
        return QString();
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
    if (!zbar.waitForFinished(10000) || zbar.exitCode() != 0)
        return QString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

#define SKIP_WITHOUT_ENCODER()                                                                                     \
    if (!qrEncoderAvailable())                                                                                     \
        GTEST_SKIP() << "built without libqrcodegencpp (scripts/setup installs libqrcodegencpp-dev)";

} // namespace

TEST(QrPainting, ModulesLeaveOneModuleOfQuietZone)
{
    // A 21-module symbol in a 230-pixel square: modules of 10 pixels, the
    // first one 10 pixels in from the top and left.
    QImage image = whiteImage(230);
    QPainter painter(&image);
    paintQrModules(
        painter, image.size(), 21, [](int x, int y) { return (x == 0 && y == 0) || (x == 20 && y == 20); }, Qt::black);
    painter.end();
    EXPECT_EQ(image.pixel(9, 9), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(10, 10), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(19, 19), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(20, 20), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(210, 210), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(220, 220), QColor(Qt::white).rgb()) << "quiet zone on the right and bottom";
}

TEST(QrPainting, ModulesFitTheShorterSide)
{
    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintQrModules(painter, image.size(), 10, [](int, int) { return true; }, Qt::blue);
    painter.end();
    // 120 / 12 = 10-pixel modules: the symbol ends at 110.
    EXPECT_EQ(image.pixel(105, 105), QColor(Qt::blue).rgb());
    EXPECT_EQ(image.pixel(111, 50), QColor(Qt::white).rgb());
}

TEST(QrPainting, APaintedSymbolDecodesToItsText)
{
    SKIP_WITHOUT_ENCODER();
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is missing (scripts/setup installs zbar-tools)";
    const struct {
        const char *text;
        const char *level;
    } cases[] = {{"HMI-4711", "Low"}, {"https://example.org/line/3?lot=42", "Medium"},
                 {"0123456789", "Quartile"}, {"Mixed Case text, 99 %", "High"}};
    for (const auto &c : cases) {
        QImage image = whiteImage(400);
        QPainter painter(&image);
        ASSERT_TRUE(paintQR(painter, image.size(), QString::fromLatin1(c.text), QString::fromLatin1(c.level),
                            Qt::black));
        painter.end();
        EXPECT_EQ(decodeWithZbar(image), QLatin1String(c.text)) << "level " << c.level;
    }
}

TEST(QrPainting, TheTextEndsAtItsFirstZeroCharacter)
{
    SKIP_WITHOUT_ENCODER();
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is missing (scripts/setup installs zbar-tools)";
    QImage image = whiteImage(300);
    QPainter painter(&image);
    paintQR(painter, image.size(), QStringLiteral("AB") + QChar(0) + QStringLiteral("CD"), QString(), Qt::black);
    painter.end();
    EXPECT_EQ(decodeWithZbar(image), QStringLiteral("AB"));
}

TEST(QrPainting, ATextTooLongDrawsNothingAndIsReported)
{
    SKIP_WITHOUT_ENCODER();
    MessageCapture messages;
    QImage image = whiteImage(200);
    QPainter painter(&image);
    // More than the 2953 bytes version 40 holds at the low level.
    EXPECT_FALSE(paintQR(painter, image.size(), QString(3000, QLatin1Char('x')), QStringLiteral("High"), Qt::black));
    painter.end();
    EXPECT_EQ(image, whiteImage(200));
    EXPECT_TRUE(messages.contains(QStringLiteral("QR -ERROR: \"")));
}

TEST(QrPainting, ErrorsAreCriticalMessagesInQuotes)
{
    MessageCapture messages;
    throwError(QStringLiteral("Invalid value"));
    EXPECT_TRUE(messages.contains(QStringLiteral("QR -ERROR: \"Invalid value\"")));
}

#include "kcompileddata.h"

#include "imagecollection.h"
#include "kdatastream.h"
#include "messagecapture.h"
#include "streamtesting.h"

#include <QFontInfo>
#include <QIconEngine>
#include <QPainter>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

// The pool stream the compile storage writes, without the stream's head.
QByteArray poolStream(KCompiledData &pool)
{
    const QByteArray bytes = writtenBy([&](KDataStream &s) { pool.streamExport(s); });
    return bytes.mid(versionHead().size());
}

void importPool(KCompiledData &pool, const QByteArray &body)
{
    KDataStream stream(versionHead() + body);
    pool.streamImport(stream);
}

KPen solidPen(Qt::GlobalColor color, int width)
{
    KPen pen;
    pen.setQPen(QPen(QBrush(color), width));
    KBrush brush;
    brush.setKColor(KColor(QColor(color)));
    pen.setKBrush(brush);
    return pen;
}

KBrush colorBrush(int red)
{
    KBrush brush;
    brush.setKColor(KColor(QColor(red, 0, 0)));
    return brush;
}

// An icon with no fixed sizes, painted at whatever size is asked, like an SVG.
class ScalableEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->fillRect(rect, Qt::green);
    }
    QIconEngine *clone() const override { return new ScalableEngine; }
};

class CompiledDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ImageCollection::drop();
        KCompiledData::clear();
    }
    void TearDown() override
    {
        ImageCollection::drop();
        KCompiledData::clear();
    }
};

} // namespace

TEST_F(CompiledDataTest, EmptyPoolIsFourCountsOfZeroAndFourSizeLines)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    MessageCapture capture;
    EXPECT_EQ(poolStream(pool), hex("00000000" "00000000" "00000000" "00000000"));
    EXPECT_EQ(capture.lines(), QStringList({"4", "4", "4", "4"}));
}

TEST_F(CompiledDataTest, TextsKeepFirstAdditionIndicesAndSortedOrder)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    EXPECT_EQ(pool.getObjId(QStringLiteral("b")), 0);
    EXPECT_EQ(pool.getObjId(QStringLiteral("a")), 1);
    EXPECT_EQ(pool.getObjId(QStringLiteral("c")), 2);
    EXPECT_EQ(pool.getObjId(QStringLiteral("a")), 1);
    EXPECT_EQ(pool.getObjId(QStringLiteral("B")), 3) << "texts compare case-sensitively";

    KCompiledDataPrivate storage;
    const QStringList added = {"delta", "alpha", "", "Charlie", "bravo", "alpha", "echo"};
    for (const QString &text : added)
        storage.addObject(text);
    QStringList sorted = QStringList(added);
    sorted.removeDuplicates();
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
    EXPECT_EQ(storage.sortedTexts(), sorted);
    EXPECT_EQ(storage.getIndex(QStringLiteral("Charlie")), 3);
    EXPECT_EQ(storage.getIndex(QStringLiteral("zulu")), -1);
    EXPECT_EQ(storage.getIndex(QStringLiteral("")), 2);
}

TEST_F(CompiledDataTest, StreamCarriesTextsInIndexOrderAndThePanelReadsThem)
{
    KCompiledData compiler(KCompiledData::CompileStorage);
    compiler.getObjId(QStringLiteral("b"));
    compiler.getObjId(QStringLiteral("a"));
    const QByteArray body = poolStream(compiler);
    EXPECT_EQ(body, qtForm(qint32(2), QString("b"), QString("a")) + hex("00000000" "00000000" "00000000"));

    KCompiledData panel(KCompiledData::RuntimeStorage);
    importPool(panel, body);
    EXPECT_EQ(panel.getString(0), QStringLiteral("b"));
    EXPECT_EQ(panel.getString(1), QStringLiteral("a"));
}

TEST_F(CompiledDataTest, EverySectionRoundTripsInIndexOrder)
{
    KCompiledData compiler(KCompiledData::CompileStorage);
    const KPen red = solidPen(Qt::red, 2);
    const KPen blue = solidPen(Qt::blue, 3);
    EXPECT_EQ(compiler.getObjId(red), 0);
    EXPECT_EQ(compiler.getObjId(blue), 1);
    EXPECT_EQ(compiler.getObjId(solidPen(Qt::red, 2)), 0) << "an equal pen keeps its index";
    EXPECT_EQ(compiler.getObjId(QColor(1, 2, 3)), 0);
    EXPECT_EQ(compiler.getObjId(QColor(4, 5, 6)), 1);
    EXPECT_EQ(compiler.getObjId(QColor(1, 2, 3)), 0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    EXPECT_EQ(compiler.getObjId(font), 0);

    const QByteArray body = poolStream(compiler);
    QFont pixelFont = font;
    pixelFont.setPixelSize(QFontInfo(font).pixelSize());
    const QByteArray expected = hex("00000000")
        + writtenBy([&](KDataStream &s) { s << qint32(2) << red << blue; }).mid(4)
        + writtenBy([&](KDataStream &s) { s << qint32(1) << pixelFont; }).mid(4)
        + qtForm(qint32(2), QColor(1, 2, 3), QColor(4, 5, 6));
    EXPECT_EQ(body.toHex(), expected.toHex());

    KCompiledData panel(KCompiledData::RuntimeStorage);
    importPool(panel, body);
    EXPECT_EQ(panel.getKPen(1), blue);
    EXPECT_EQ(panel.getQColor(1), QColor(4, 5, 6));
    EXPECT_EQ(panel.getQFont(0).pixelSize(), QFontInfo(font).pixelSize());
    EXPECT_EQ(compiler.getQFont(0).pixelSize(), QFontInfo(font).pixelSize())
        << "the compiler's pool keeps the font in pixels";
}

TEST_F(CompiledDataTest, ImageKindsLieInTheImageCollectionUnderTheirRanges)
{
    KCompiledData compiler(KCompiledData::CompileStorage);
    for (int i = 0; i < 5; ++i)
        compiler.getObjId(colorBrush(i));
    const KBrush brush = colorBrush(200);
    EXPECT_EQ(compiler.getObjId(brush), 5);
    EXPECT_EQ(ImageCollection::getIndexedKBrush(30005), brush);

    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    QPixmap samePicture(4, 4);
    samePicture.fill(Qt::red);
    EXPECT_EQ(compiler.getObjId(pixmap), 0);
    EXPECT_EQ(compiler.getObjId(samePicture), 0) << "pixmaps compare by their images";
    EXPECT_FALSE(ImageCollection::getIndexedPixmap(20000).isNull());

    QByteArray data("\x01\x02\x03", 3);
    EXPECT_EQ(compiler.getObjId(data), 0);
    EXPECT_EQ(compiler.getObjId(QByteArray("\x01\x02", 2)), 1);
    EXPECT_EQ(compiler.getQByteArray(0), data);
    EXPECT_EQ(ImageCollection::getIndexedByteArray(10001), QByteArray("\x01\x02", 2));

    QIcon icon(pixmap);
    EXPECT_EQ(compiler.getObjId(icon, 4, 4), 0);
    EXPECT_EQ(compiler.getObjId(QIcon(samePicture), 4, 4), 0) << "an equal image is the same icon";
    EXPECT_FALSE(ImageCollection::getIndexedIcon(40000).isNull());
    EXPECT_EQ(compiler.getKBrush(5), brush);
}

TEST_F(CompiledDataTest, IndicesThePoolDoesNotHoldGiveDefaults)
{
    KCompiledData panel(KCompiledData::RuntimeStorage);
    importPool(panel, qtForm(qint32(1), QString("only")) + hex("00000000" "00000000" "00000001")
                          + qtForm(QColor(Qt::red)));
    for (int index : {-1, 1, 7, 1 << 30}) {
        EXPECT_TRUE(panel.getString(index).isEmpty()) << index;
        EXPECT_EQ(panel.getKPen(index), KPen()) << index;
        EXPECT_EQ(panel.getQFont(index), QFont()) << index;
        EXPECT_FALSE(panel.getQColor(index).isValid()) << index;
    }
    EXPECT_EQ(panel.getString(0), QStringLiteral("only"));
    EXPECT_EQ(panel.getQColor(0), QColor(Qt::red));
    // Neighbours of the brush range, which a stray index must not reach.
    KBrush below = colorBrush(9);
    KBrush above = colorBrush(8);
    ImageCollection::addKBrush(29999, below);
    ImageCollection::addKBrush(40000, above);
    for (int index : {-1, 10000, -30000})
        EXPECT_EQ(panel.getKBrush(index), KBrush()) << "index " << index << " must not reach another range";
    EXPECT_TRUE(panel.getQPixmap(-1).isNull());
    EXPECT_TRUE(panel.getQByteArray(10000).isEmpty());
}

TEST_F(CompiledDataTest, ShortOrDamagedPoolStreamsKeepWhatWasRead)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        int texts;
        int colors;
    };
    const Case cases[] = {
        {"colour count beyond the data", hex("00000000" "00000000" "00000000" "00000005") + qtForm(QColor(Qt::red), QColor(Qt::blue)), 0, 2},
        {"negative count reads to the end", hex("ffffffff") + qtForm(QString("x"), QString("y")), 2, 0},
        {"ends inside the texts", qtForm(qint32(3), QString("x")), 1, 0},
        {"nothing at all", QByteArray(), 0, 0},
        {"huge count, no data", hex("7fffffff"), 0, 0},
    };
    for (const Case &c : cases) {
        KCompiledData panel(KCompiledData::RuntimeStorage);
        importPool(panel, c.body);
        int texts = 0;
        while (!panel.getString(texts).isEmpty())
            ++texts;
        int colors = 0;
        while (panel.getQColor(colors).isValid())
            ++colors;
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(colors, c.colors) << c.name;
    }
}

TEST_F(CompiledDataTest, SecondImportReplacesTheLists)
{
    KCompiledData panel(KCompiledData::RuntimeStorage);
    importPool(panel, qtForm(qint32(2), QString("x"), QString("y")) + hex("00000000" "00000000" "00000000"));
    importPool(panel, qtForm(qint32(1), QString("z")) + hex("00000000" "00000000" "00000000"));
    EXPECT_EQ(panel.getString(0), QStringLiteral("z"));
    EXPECT_TRUE(panel.getString(1).isEmpty());
}

TEST_F(CompiledDataTest, ThePanelPoolRefusesToHandOutIndices)
{
    KCompiledData *panel = KCompiledData::getInstance();
    EXPECT_EQ(panel, KCompiledData::getInstance());
    EXPECT_EQ(panel->storage(), KCompiledData::RuntimeStorage);
    MessageCapture capture;
    EXPECT_EQ(panel->getObjId(QStringLiteral("text")), -1);
    EXPECT_EQ(panel->getObjId(solidPen(Qt::red, 1)), -1);
    EXPECT_EQ(panel->getObjId(QColor(Qt::red)), -1);
    EXPECT_EQ(capture.linesContaining("compile storage").size(), 3);
}

TEST_F(CompiledDataTest, ScalableIconsAreRenderedOncePerSize)
{
    const QIcon scalable(new ScalableEngine);
    const QIcon first = KCompiledData::getIcon(scalable, 16, 16);
    EXPECT_EQ(KCompiledData::getIcon(scalable, 16, 16).cacheKey(), first.cacheKey());
    const QIcon other = KCompiledData::getIcon(scalable, 32, 32);
    EXPECT_NE(other.cacheKey(), first.cacheKey());
    KCompiledData::clear();
    EXPECT_NE(KCompiledData::getIcon(scalable, 16, 16).cacheKey(), first.cacheKey());

    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::blue);
    const QIcon bitmap(pixmap);
    EXPECT_NE(KCompiledData::getIcon(bitmap, 4, 4).cacheKey(), KCompiledData::getIcon(bitmap, 4, 4).cacheKey())
        << "bitmap icons are not cached";
    EXPECT_TRUE(KCompiledData::getIcon(QIcon(), 4, 4).isNull());
}

TEST_F(CompiledDataTest, ACompilerPoolStandsInForThePanelPoolWhileSet)
{
    KCompiledData *panel = KCompiledData::getInstance();
    KCompiledData compiler(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&compiler);
    EXPECT_EQ(KCompiledData::getInstance(), &compiler);
    EXPECT_EQ(KCompiledData::getInstance()->getObjId(QStringLiteral("text")), 0);
    KCompiledData::setCompileInstance(nullptr);
    EXPECT_EQ(KCompiledData::getInstance(), panel);
}

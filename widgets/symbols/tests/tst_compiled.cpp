// The compiled record of a symbol: its geometry, its name and the index of
// the picture of itself in the compiled pool; and the picture widget that
// shows that record on the panel.

#include "hpixmapwidget.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "streamtesting.h"
#include "symboltesting.h"

#include <gtest/gtest.h>

using SymbolTesting::make;
using SymbolTesting::rendered;
using SymbolTesting::solidBrush;
using SymbolTesting::solidPen;

namespace {

// Compiles controls into a pool of their own, as the project compiler does.
class CompilePool
{
public:
    // Registers the pool for the whole process, and the destructor resets the registration to null
    // rather than to an earlier pool. Two of these must therefore not overlap: when the inner one
    // ends, the outer one would no longer be registered.
    CompilePool() { KCompiledData::setCompileInstance(&m_pool); }
    ~CompilePool() { KCompiledData::setCompileInstance(nullptr); }

    // The reference is good only as long as this object lives.
    KCompiledData &pool() { return m_pool; }

    // The record alone, without the stream's version head.
    QByteArray record(KCompiledControlPersistenceInterface &control)
    {
        QByteArray bytes;
        {
            KDataStream stream(&bytes, KDataStream::Write);
            control.compileDataExport(stream);
        }
        // The head is cut off by its length alone. withHead() puts it back before a record is
        // read.
        return bytes.mid(StreamTesting::versionHead().size());
    }

    // Hands the pool to the panel, as a compiled project does when it loads.
    void loadIntoPanel()
    {
        QByteArray bytes;
        {
            KDataStream out(&bytes, KDataStream::Write);
            m_pool.streamExport(out);
        }
        KDataStream in(bytes);
        // The panel's pool is a different object from m_pool and keeps the imported pictures after
        // this compiler is gone.
        KCompiledData::getInstance()->streamImport(in);
    }

private:
    KCompiledData m_pool{KCompiledData::CompileStorage};
};

QByteArray withHead(const QByteArray &record)
{
    // A reading KDataStream expects the head that record() has removed.
    return StreamTesting::versionHead() + record;
}

} // namespace

TEST(SymbolRecord, HoldsTheGeometryTheNameAndOnePictureIndex)
{
    CompilePool compiler;
    KSymbol9 symbol;
    symbol.setGeometry(10, 20, 174, 125);
    const QByteArray record = compiler.record(symbol);

    const QString name = QStringLiteral("KSymbol9");
    // Four 4-byte numbers for the geometry, a 4-byte string length, two bytes per character and a
    // 4-byte index: for the 8 characters of KSymbol9 that is 16 + 4 + 16 + 4 = 40.
    ASSERT_EQ(record.size(), 24 + 2 * name.size());
    int index = -1;
    // Skips geometry, string length and characters, 20 + 16 = 36 bytes, so that only the index is
    // left.
    QDataStream tail(record.mid(20 + 2 * name.size()));
    tail >> index;
    EXPECT_GE(index, 0);
    // A QRect is streamed as its corners, and its right and bottom are inclusive: 10 + 174 - 1 =
    // 183 and 20 + 125 - 1 = 144.
    EXPECT_EQ(record, StreamTesting::qtForm(qint32(10), qint32(20), qint32(183), qint32(144), name, qint32(index)));

    const QImage picture = compiler.pool().getQPixmap(index).toImage();
    EXPECT_EQ(picture.size(), QSize(174, 125));
    // Images of different formats do not compare equal, so the pooled picture is brought to the
    // format that rendered() uses.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), rendered(symbol));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
}

TEST(SymbolRecord, ThePictureShowsTheSymbolAsItIsNow)
{
    CompilePool compiler;
    KBlock7 block;
    block.setFillBrush(solidBrush(Qt::red));
    block.setLinePen(solidPen(Qt::red, 1));
    block.setGeometry(0, 0, 117, 76);
    block.show();
    QApplication::processEvents();
    block.FlipV();
    // Flip and resize come after the first show, so the picture must follow the current state: 234
    // x 76 and not the natural 117 x 76. The pixel checked below is the middle of that size.
    block.resize(234, 76);
    QApplication::processEvents();
    const QByteArray record = compiler.record(block);
    int index = -1;
    // The index is the last four bytes whatever the length of the name.
    QDataStream(record.right(4)) >> index;
    const QImage picture = compiler.pool().getQPixmap(index).toImage();
    EXPECT_EQ(picture.size(), QSize(234, 76));
    EXPECT_EQ(picture.pixelColor(117, 38), QColor(Qt::red));
}

TEST(SymbolRecord, EverySymbolRoundTripsItsRecord)
{
    CompilePool compiler;
    int row = 0;
    for (const SymbolRecipe &recipe : SymbolCatalogue::recipes()) {
        std::unique_ptr<SVGObject> symbol = make(recipe.className);
        symbol->setObjectName(QStringLiteral("sym_%1").arg(row));
        // Name and position differ for each row, so a record restored into the wrong symbol would
        // show.
        symbol->setGeometry(QRect(QPoint(row, 2 * row), recipe.naturalSize));
        ++row;
        const QByteArray record = compiler.record(*symbol);

        std::unique_ptr<SVGObject> restored = make(recipe.className);
        KDataStream stream(withHead(record));
        restored->initWidget(stream);
        EXPECT_EQ(restored->geometry(), symbol->geometry()) << recipe.className;
        EXPECT_EQ(restored->objectName(), symbol->objectName()) << recipe.className;
        EXPECT_EQ(restored->path(), symbol->path()) << recipe.className;
        // The bytes include the picture index, so this also requires the pool to give an equal
        // picture the index it already has.
        EXPECT_EQ(compiler.record(*restored), record) << recipe.className;
    }
}

TEST(SymbolRecord, APictureWidgetShowsTheCompiledSymbol)
{
    CompilePool compiler;
    KSymbol24 stop;
    stop.setFillBrush(solidBrush(Qt::blue));
    stop.setLinePen(solidPen(Qt::blue, 1));
    stop.setObjectName(QStringLiteral("stop"));
    stop.setGeometry(30, 40, 67, 67);
    const QByteArray record = compiler.record(stop);
    // The panel's pool must be filled before the widget paints, because the picture is fetched at
    // the first paint.
    compiler.loadIntoPanel();

    HPixmapWidget picture;
    KDataStream stream(withHead(record));
    picture.initWidget(stream);
    EXPECT_EQ(picture.geometry(), QRect(30, 40, 67, 67));
    EXPECT_EQ(picture.objectName(), QLatin1String("stop"));
    // Must be checked before rendered(), whose paint uses up the index and leaves -1.
    EXPECT_GE(picture.pixmapIndex(), 0);
    const QImage shown = rendered(picture);
    EXPECT_EQ(picture.pixmapIndex(), -1);
    EXPECT_EQ(shown.pixelColor(33, 33), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
}

TEST(SymbolRecord, APictureWidgetWithoutAPicturePaintsNothing)
{
    // The corners (0, 0) and (19, 9) make a widget of 20 x 10. The last record ends before the
    // name and the index, yet its geometry must still be applied.
    const struct {
        const char *name;
        QByteArray record;
    } cases[] = {
        {"no index", StreamTesting::qtForm(qint32(0), qint32(0), qint32(19), qint32(9), QString(), qint32(-1))},
        {"an index the pool lacks",
         StreamTesting::qtForm(qint32(0), qint32(0), qint32(19), qint32(9), QString(), qint32(99999))},
        {"a record cut short", StreamTesting::qtForm(qint32(0), qint32(0), qint32(19), qint32(9))},
    };
    for (const auto &c : cases) {
        HPixmapWidget picture;
        KDataStream stream(withHead(c.record));
        picture.initWidget(stream);
        EXPECT_EQ(picture.size(), QSize(20, 10)) << c.name;
        const QImage shown = rendered(picture);
        // The index is dropped after the first paint even when it found no picture, as with 99999.
        EXPECT_EQ(picture.pixmapIndex(), -1) << c.name;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(qAlpha(shown.pixel(x, y)), 0) << c.name;
        }
    }
}

// The pool is read at the first paint only: a pool loaded afterwards with
// another picture at the same index changes nothing shown.
TEST(SymbolRecord, APictureWidgetReadsThePoolOnce)
{
    const auto solidPixmap = [](Qt::GlobalColor colour) {
        QPixmap pixmap(20, 10);
        pixmap.fill(colour);
        return pixmap;
    };
    int index = -1;
    {
        CompilePool compiler;
        // getObjId() puts the picture into the pool and returns the index under which it can be
        // fetched.
        index = compiler.pool().getObjId(solidPixmap(Qt::red));
        compiler.loadIntoPanel();
    }
    ASSERT_GE(index, 0);
    HPixmapWidget picture;
    KDataStream stream(withHead(StreamTesting::qtForm(qint32(0), qint32(0), qint32(19), qint32(9), QString(),
                                                      qint32(index))));
    picture.initWidget(stream);
    // This first rendering is the paint that fetches the red picture.
    EXPECT_EQ(rendered(picture).pixelColor(5, 5), QColor(Qt::red));
    {
        CompilePool compiler;
        // The test rests on both pools giving their first picture the same index. With another
        // index the blue picture would not stand in the place of the red one, and the checks below
        // would prove nothing.
        ASSERT_EQ(compiler.pool().getObjId(solidPixmap(Qt::blue)), index);
        compiler.loadIntoPanel();
    }
    // Shows that the panel's pool really holds blue now, so the red seen below can come only from
    // the widget itself.
    ASSERT_EQ(KCompiledData::getInstance()->getQPixmap(index).toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(rendered(picture).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(rendered(picture).pixelColor(5, 5), QColor(Qt::red));
}

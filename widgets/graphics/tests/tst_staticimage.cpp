// The enlarged window style and the pre-rendered static image.

#include "imagetesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kslider.h"
#include "kstaticwidgetinterface.h"
#include "kwindowsstyle.h"

#include <QPainter>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Paints a red square in its top-left quarter and nothing else.
class QuarterWidget : public QWidget, public KStaticWidgetInterface
{
public:
    void startPaint(QPainter *painter) override { painter->fillRect(0, 0, width() / 2, height() / 2, Qt::red); }
};

// Implements the interface without being a QWidget, so there is no widget to take a size from.
class NoWidget : public KStaticWidgetInterface
{
public:
    void startPaint(QPainter *) override {}
};

} // namespace

// The enlarged metrics are compared with the plain Windows style plus a fixed amount, and the
// frame width stands for the metrics that must stay as they were.
TEST(EnlargedStyle, LongerHandleAndTallerTitleBarOnly)
{
    KWinDowsStyle enlarged;
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_TRUE(windows);
    EXPECT_EQ(enlarged.pixelMetric(QStyle::PM_SliderLength), windows->pixelMetric(QStyle::PM_SliderLength) + 10);
    EXPECT_EQ(enlarged.pixelMetric(QStyle::PM_TitleBarHeight), windows->pixelMetric(QStyle::PM_TitleBarHeight) + 20);
    EXPECT_EQ(enlarged.pixelMetric(QStyle::PM_DefaultFrameWidth), windows->pixelMetric(QStyle::PM_DefaultFrameWidth));

    KSlider slider;
    // The slider part must have the enlarged style without the caller setting it.
    const QStyle *used = slider.sliderWidget()->style();
    EXPECT_EQ(used->pixelMetric(QStyle::PM_SliderLength), windows->pixelMetric(QStyle::PM_SliderLength) + 10);
}

TEST(StaticImage, RendersTheStaticPartTransparentElsewhere)
{
    QuarterWidget widget;
    widget.resize(120, 80);
    QImage image;
    ASSERT_TRUE(image.loadFromData(widget.outputStaticImage(), "PNG"));
    EXPECT_EQ(image.size(), QSize(120, 80));
    // The red quarter covers 60 x 40 of the 120 x 80 pixels: (10, 10) lies inside it, while (100,
    // 70) was never painted and must stay transparent.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(100, 70).alpha(), 0);

    NoWidget none;
    EXPECT_EQ(none.getOutputSize(), QSize(-1, -1));
    EXPECT_TRUE(none.outputStaticImage().isEmpty());
}

TEST(StaticImage, TakesTheImageFromBytesOrFromTheCompiledDataOnce)
{
    QuarterWidget widget;
    // Bytes that do not decode are refused and leave the pixmap null.
    EXPECT_FALSE(widget.setStaticImage(QByteArray("not a png")));
    EXPECT_TRUE(widget.getPixmap().isNull());
    EXPECT_TRUE(widget.setStaticImage(pngOf(Qt::blue, QSize(4, 3))));
    EXPECT_EQ(widget.getPixmap().size(), QSize(4, 3));

    KCompiledData compiler(KCompiledData::CompileStorage);
    // Puts the image in the compiler's pool and returns the index by which the widget finds it
    // after the import.
    const int index = compiler.getObjId(pngOf(Qt::green, QSize(7, 5)));
    QByteArray pool;
    {
        KDataStream out(&pool, KDataStream::Write);
        compiler.streamExport(out);
    }
    KDataStream in(pool);
    KCompiledData::getInstance()->streamImport(in);

    // A set index wins over the 4 x 3 image already held. The first getPixmap() loads the pooled
    // image and sets the index back to -1, so the pool is read only once.
    widget.staticImageIndex = index;
    EXPECT_EQ(widget.getPixmap().size(), QSize(7, 5));
    EXPECT_EQ(widget.staticImageIndex, -1);
    EXPECT_TRUE(widget.isStaticPainting());
}

// The static picture widget: its compiled record, the pool image it paints
// at run time, its carousel on the application folder, the editor's picture
// file, and its place in the widget factory.
#include "kstaticpicture.h"

#include "imagecollection.h"
#include "imagetesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kwidgetfactory.h"
#include "tempappdir.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// grab() paints the widget even though it was never shown, so each call runs paintEvent once. The
// middle pixel stays clear of frame and border.
QColor centre(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Compiles pictures into a pool of its own, as the project compiler does.
class CompiledPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image collection is shared by the process, so each test starts with a new one.
        ImageCollection::drop();
        ImageCollection::newCollection();
        ImageCollection::blockCollection(false);
        KCompiledData::setCompileInstance(&pool);
    }
    void TearDown() override
    {
        // Unset here because the pool is a member of the fixture and is destroyed soon after
        // TearDown.
        KCompiledData::setCompileInstance(nullptr);
        ImageCollection::drop();
    }

    // The record of a red picture with every field set.
    QByteArray compiledRecord(int version, bool carousel)
    {
        KStaticPicture source;
        source.setGeometry(5, 6, 40, 30);
        source.setObjectName("Picture1");
        source.setActivationTag(3);
        source.setActivationTagStatus(1);
        source.setSecurityDisplayMode(KControl::SecurityDisplayMode(1));
        source._writeAccessGroupProperty("operators/admins");
        source.setAttribute(Qt::WA_TransparentForMouseEvents);
        source.setCarousel(carousel);
        // Must follow setGeometry, since setFromData scales to the widget's size at that moment,
        // here 40x30.
        source.setFromData(pngOf(Qt::red));
        QByteArray bytes;
        KDataStream stream(&bytes, KDataStream::Write);
        // The version has to be set before the export, which decides by it whether to write the
        // transparency flag.
        stream.setKVersion(version);
        source.compileDataExport(stream);
        return bytes;
    }

    static void readRecord(KStaticPicture &target, const QByteArray &bytes, int version)
    {
        KDataStream stream(bytes);
        stream.setKVersion(version);
        target.initWidget(stream);
        // Reaching the end shows that reader and writer agree on the fields of this version; a
        // field too many or too few would leave bytes over or run short.
        EXPECT_TRUE(stream.atEnd());
    }

    KCompiledData pool{KCompiledData::CompileStorage};
};

} // namespace

TEST_F(CompiledPictureTest, TheRecordRoundTripsAndOnlyNewStreamsCarryMouseTransparency)
{
    const QByteArray old = compiledRecord(58, true);
    const QByteArray current = compiledRecord(KStaticPicture::MouseTransparencyVersion, true);
    // The transparency flag is the only difference between the two versions, and a bool takes one
    // byte.
    EXPECT_EQ(current.size(), old.size() + 1);

    for (int version : {58, KStaticPicture::MouseTransparencyVersion}) {
        KStaticPicture target;
        readRecord(target, version == 58 ? old : current, version);
        EXPECT_TRUE(target.isCompiled());
        EXPECT_EQ(target.geometry(), QRect(5, 6, 40, 30));
        EXPECT_EQ(target.objectName(), "Picture1");
        EXPECT_EQ(target.getActivationTag(), 3);
        EXPECT_EQ(target.getActivationTagStatus(), 1);
        EXPECT_EQ(int(target.getSecurityDisplayMode()), 1);
        EXPECT_EQ(target._readAccessGroupProperty(), "operators/admins");
        EXPECT_TRUE(target.getCarousel());
        // The source had the attribute set in both cases, but a version 58 record cannot carry it,
        // so the target keeps its default of false.
        EXPECT_EQ(target.testAttribute(Qt::WA_TransparentForMouseEvents), version != 58) << version;
    }
}

TEST_F(CompiledPictureTest, ThePanelPaintsThePoolImageAndAsksThePoolOnce)
{
    const QByteArray record = compiledRecord(KStaticPicture::MouseTransparencyVersion, false);
    KCompiledData::setCompileInstance(nullptr);
    KStaticPicture panel;
    readRecord(panel, record, KStaticPicture::MouseTransparencyVersion);
    EXPECT_EQ(centre(panel), QColor(Qt::red));
    // The image stays with the widget once taken from the pool.
    ImageCollection::drop();
    // The first paint put the pixmap into the widget and reset the id to -1, so this one draws it
    // with the collection gone.
    EXPECT_EQ(centre(panel), QColor(Qt::red));
}

TEST_F(CompiledPictureTest, TheCarouselShowsThePicturesOfTheApplicationsFtpFolder)
{
    TempAppDir app;
    // Only 2x2 pixels, while the widget is 40x30: the middle can turn blue only if the slide is
    // stretched.
    ASSERT_TRUE(app.writeFile("ftp/project/a.png", pngOf(Qt::blue, QSize(2, 2))));
    const QByteArray record = compiledRecord(KStaticPicture::MouseTransparencyVersion, true);
    KCompiledData::setCompileInstance(nullptr);
    KStaticPicture panel;
    readRecord(panel, record, KStaticPicture::MouseTransparencyVersion);
    EXPECT_EQ(KStaticPicture::carouselFolder(), app.filePath("ftp/project"));

    // This paint creates the slide show and its timer, so it has to come before the search for the
    // timer below.
    const QImage first = panel.grab().toImage();
    EXPECT_NE(first.pixelColor(20, 15), QColor(Qt::red)) << "the first paint draws nothing";
    auto *timer = panel.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive()) << "a still screen still gets its next slide";
    EXPECT_EQ(timer->interval(), KPictureCarousel::MinimumIntervalMs);
    // The wait runs the event loop until the 10 ms timer fires. The own image then sets 3000 ms,
    // the default 3 s, as the folder has no config.
    EXPECT_TRUE(QTest::qWaitFor([&] { return timer->interval() == 3000; }, 1000));
    EXPECT_EQ(centre(panel), QColor(Qt::red));
    // Had the paint advanced the show, this second grab would find the blue picture.
    EXPECT_EQ(centre(panel), QColor(Qt::red)) << "a repaint shows the same slide";
    EXPECT_TRUE(timer->isActive());

    // This also changes the timer's interval to 1, so the 3000 expected at the end proves that the
    // next slide armed it again.
    timer->start(1);  // as if the 3 s were over
    // Each poll repaints the widget, which is harmless because paints do not step. The blue slide
    // lasts 3 s, longer than this wait of 1 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre(panel) == QColor(Qt::blue); }, 1000)) << "scaled over the whole widget";
    EXPECT_EQ(centre(panel), QColor(Qt::blue));
    EXPECT_EQ(timer->interval(), 3000);
}

TEST(StaticPictureEditor, ThePictureFileIsFittedByThePictureType)
{
    TempAppDir app;
    ASSERT_TRUE(app.writeFile("big.png", pngOf(Qt::green, QSize(80, 60))));
    KStaticPicture picture;
    picture.resize(30, 20);
    // A path without a file is ignored, so the property stays empty.
    picture.setPicFile(app.filePath("missing.png"));
    EXPECT_TRUE(picture.getPicFile().isEmpty());

    picture.setPicFile(app.filePath("big.png"));
    EXPECT_EQ(picture.getPicFile(), app.filePath("big.png"));
    EXPECT_EQ(picture.getPicSize(), QSize(80, 60));
    // Before any paint the pixmap still has the file's full size.
    EXPECT_EQ(picture.pixmap().size(), QSize(80, 60));
    const int w = picture.currentLinePen().pen().width();
    const QSize inner(30 - 2 * w, 20 - 2 * w);
    // This call paints the widget, and the paint does the cropping, so it must stand between the
    // two size checks.
    EXPECT_EQ(centre(picture), QColor(Qt::green));
    EXPECT_EQ(picture.pixmap().size(), inner) << "an original-size picture is cropped to the inner area";

    // The new type rebuilds from the icon, so the earlier crop does not limit it; 80x60 is fitted
    // into the inner area with its proportions kept.
    picture.setPicType(KStaticPicture::ObjectSize);
    EXPECT_LE(picture.pixmap().width(), inner.width());
    EXPECT_LE(picture.pixmap().height(), inner.height());
    // Setting the size remakes nothing, and setting the type it already has returns early, so 5x5
    // must not show yet.
    picture.setPicSize(QSize(5, 5));
    picture.setPicType(KStaticPicture::ObjectSize);
    EXPECT_NE(picture.pixmap().size(), QSize(5, 5)) << "the same type remakes nothing";
    picture.setPicType(KStaticPicture::OriginalSize);
    // Changing the type at last applies the 5x5 box: 80x60 fits as 5x3, the height 5 * 60 / 80 =
    // 3.75 being cut to 3.
    EXPECT_EQ(picture.pixmap().size(), QSize(80, 60).scaled(5, 5, Qt::KeepAspectRatio));
}

TEST(StaticPictureFactory, TheFactoryBuildsStaticPictures)
{
    KStaticPicture::registerKind();
    // The factory finds the class by this name only after registerKind; the caller owns the new
    // widget, hence the unique_ptr.
    std::unique_ptr<QWidget> widget(KWidgetFactory::createWidget("KStaticPicture"));
    EXPECT_NE(qobject_cast<KStaticPicture *>(widget.get()), nullptr);
}

// The slider: its writes in each tag type through the action road to a
// recording link, the security gate and the key beep, keys and focus.

#include "buttonbuzzer.h"
#include "graphicstesting.h"
#include "ioaccessorkactionprocessor.h"
#include "ioaccesstesting.h"
#include "kactionrouter.h"
#include "kcompilecheck.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kslider.h"
#include "streamtesting.h"
#include "tagsystem.h"
#include "testhost.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ioaccess;

namespace {

// Stands in for the current buzzer and keeps the sound types in order, so a test can count the
// beeps and see which kind they were.
class RecordingBuzzer : public ButtonBuzzer
{
public:
    void makeSound(int soundType) override { sounds << soundType; }
    QList<int> sounds;
};

// Joins the slider to a link that only logs: the slider's action signal goes to the router, from
// there to the processor and on to the link, whose log the tests compare. The receiver is
// connected separately and answers the security queries.
class SliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A project that failed to load ends the set-up here, before a slider exists; TearDown
        // then deletes a null pointer, which does nothing.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        processor = IOAccessorKActionProcessor::instance();
        processor->setCommunicatorInterfaces({{2, &link}});
        router.addProcessor(processor);
        ButtonBuzzer::setCurrent(&buzzer);
        slider = new KSlider;
        slider->connectkActions(&receiver, SLOT(executeAction(KACTION_PACKDATA)));
        QObject::connect(slider, &KSlider::KActionSignal, &router, &KActionRouter::processKAction);
        // The range is wide enough for every value the write test sends, from -250 to 900.
        slider->setMinValue(-1000);
        slider->setMaxValue(1000);
    }
    void TearDown() override
    {
        delete slider;
        // The buzzer is a member of the fixture and dies with it, so the global pointer to it must
        // be cleared first.
        ButtonBuzzer::setCurrent(nullptr);
        IOAccessorKActionProcessor::drop();
    }

    // Encodes a value in the tag's own type, giving the expected bytes for writes and the incoming
    // bytes for updates.
    static QByteArray bytesOf(int tagId, const QVariant &value)
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(tagId, value, bytes);
        return bytes;
    }
    // Builds the log line expected for one write: the key of the tag's command, then the bytes in
    // hex.
    static QString written(int tagId, const QByteArray &bytes)
    {
        return QStringLiteral("write %1 %2").arg(tagCommand(tagId).stringKey(), QString::fromLatin1(bytes.toHex()));
    }

    // Declared first, so it is built before the link, router and receiver and destroyed after
    // them.
    ControllerProject project{projectDescription(), {}};
    ReadableLink link;
    IOAccessorKActionProcessor *processor = nullptr;
    KActionRouter router;
    TestActionReceiver receiver;
    RecordingBuzzer buzzer;
    KSlider *slider = nullptr;
};

} // namespace

TEST_F(SliderTest, WritesTheValueInTheTagsOwnType)
{
    struct Case
    {
        int tag;
        int value;
        QVariant read;
    };
    const Case cases[] = {
        {Int16Tag, 70, 70},         {Int16Tag, -2, -2},         {UInt16Tag, 70, 70},     {FloatTag, 70, 70.0},
        {DoubleTag, -250, -250.0}, {Int64Tag, 900, qint64(900)}, {UInt64Tag, 5, quint64(5)},
    };
    for (const Case &c : cases) {
        // Each row must see its own write alone, since the comparison is with the whole log.
        link.log.clear();
        slider->setTagID(c.tag);
        slider->sliderValueChanged(c.value);
        const QByteArray bytes = bytesOf(c.tag, c.value);
        EXPECT_EQ(link.log, QStringList({written(c.tag, bytes)})) << c.tag;
        QVariant back;
        TagSystem::instance()->byteArray2Var(c.tag, bytes, back);
        EXPECT_EQ(back.toDouble(), c.read.toDouble()) << c.tag;
        // Back to 0, so that the next row's value is a change. Two neighbouring rows both send 70,
        // and the second would otherwise write nothing.
        slider->setCurrentValue(0);
    }
    // The float tag's bytes are those of 70.0f, not of the integer 70.
    EXPECT_EQ(bytesOf(FloatTag, 70).size(), 4);
    EXPECT_NE(bytesOf(FloatTag, 70), QByteArray::fromHex("46000000"));
}

TEST_F(SliderTest, NothingIsWrittenForTheSameValueOrAnUnknownTag)
{
    slider->setTagID(Int16Tag);
    slider->setCurrentValue(30);
    slider->sliderValueChanged(30);
    EXPECT_TRUE(link.log.isEmpty());

    slider->setTagID(99);  // unknown: the command stays, the link id is -1
    // 31 differs from the current 30, so the empty log is due to the unknown tag and not to an
    // unchanged value.
    slider->sliderValueChanged(31);
    EXPECT_TRUE(link.log.isEmpty());
}

// The same click is made twice, first refused and then granted, so the two halves differ only in
// the receiver's answer.
TEST_F(SliderTest, APressBeepsAndPassesTheGateFirst)
{
    slider->setTagID(UInt16Tag);
    slider->setMinValue(0);
    slider->setMaxValue(100);
    slider->setCurrentValue(10);
    slider->resize(300, 80);
    SliderWidget *part = slider->sliderWidget();
    part->setGeometry(0, 0, 300, 40);
    slider->show();
    // Five pixels from the right edge, far from the handle at 10 of 100, so the click lands beside
    // the handle and asks for a higher value.
    const QPoint farRight(part->width() - 5, part->height() / 2);

    receiver.setGranted(false);
    QTest::mouseClick(part, Qt::LeftButton, {}, farRight);
    // The beep sounds even though the press is refused; only the move and the write are held back.
    EXPECT_EQ(buzzer.sounds, QList<int>({ButtonBuzzer::KeySound}));
    EXPECT_EQ(receiver.securityQueries(), 1);
    EXPECT_EQ(part->value(), 10);
    EXPECT_TRUE(link.log.isEmpty());
    // While access is refused, a key sent straight to the slider part moves nothing either, and it
    // makes no sound.
    QTest::keyClick(part, Qt::Key_Right);
    EXPECT_EQ(part->value(), 10);
    EXPECT_EQ(buzzer.sounds.size(), 1);

    receiver.setGranted(true);
    QTest::mouseClick(part, Qt::LeftButton, {}, farRight);
    EXPECT_EQ(buzzer.sounds.size(), 2);
    // How far a click moves the handle is left open. The later checks use the value reached, and
    // this one makes sure that there was a move.
    ASSERT_GT(part->value(), 10);
    EXPECT_EQ(slider->currentValue(), part->value());
    // The whole log is compared, so press and release together must give exactly one write.
    EXPECT_EQ(link.log, QStringList({written(UInt16Tag, bytesOf(UInt16Tag, part->value()))}));
}

// A navigation key moves only the handle; the current value and the tag follow on Apply.
TEST_F(SliderTest, KeysStepConfirmWritesAndLeavingDropsTheStep)
{
    slider->setTagID(Int16Tag);
    slider->setCurrentValue(10);
    slider->setSliderDirection(KTickWidget::Upward);
    // Left lies across an upward slider and is ignored.
    slider->doNavigationAction(KKeyNavigationInterface::Left);
    EXPECT_EQ(slider->sliderWidget()->value(), 10);
    slider->doNavigationAction(KKeyNavigationInterface::Up);
    slider->doNavigationAction(KKeyNavigationInterface::Up);
    EXPECT_EQ(slider->sliderWidget()->value(), 12);
    // Leaving without Apply puts the handle back from 12 to the current value, 10, and writes
    // nothing.
    slider->focusOut();
    EXPECT_EQ(slider->sliderWidget()->value(), 10);
    EXPECT_TRUE(link.log.isEmpty());

    // On a downward slider the larger values lie below, so Up now steps from 10 to 9.
    slider->setSliderDirection(KTickWidget::Downward);
    slider->doNavigationAction(KKeyNavigationInterface::Up);
    slider->doNavigationAction(KKeyNavigationInterface::Apply);
    EXPECT_EQ(slider->currentValue(), 9);
    EXPECT_EQ(link.log, QStringList({written(Int16Tag, bytesOf(Int16Tag, 9))}));
}

TEST_F(SliderTest, ValuesFromTheLinkMoveTheHandleUnlessDisabledOrHeld)
{
    slider->setTagID(Int16Tag);
    slider->update(nullptr, QString(), bytesOf(Int16Tag, 321));
    EXPECT_EQ(slider->sliderWidget()->value(), 321);
    // A disabled slider still takes in the new value but leaves the handle at 321; enabling it
    // brings the handle to 5.
    slider->setEnabled(false);
    slider->update(nullptr, QString(), bytesOf(Int16Tag, 5));
    EXPECT_EQ(slider->currentValue(), 5);
    EXPECT_EQ(slider->sliderWidget()->value(), 321);
    slider->setEnabled(true);
    EXPECT_EQ(slider->sliderWidget()->value(), 5);
    // While the handle is held, an incoming value is dropped altogether: the current value stays 5
    // and does not become 77.
    slider->sliderWidget()->setSliderDown(true);
    slider->update(nullptr, QString(), bytesOf(Int16Tag, 77));
    EXPECT_EQ(slider->currentValue(), 5);
}

TEST_F(SliderTest, LimitsAndTextsOfTheSliderPart)
{
    slider->setMaxValue(100);
    slider->setCurrentValue(0);
    // The new minimum lies above both the current value and the maximum of 100; the current value
    // is still raised to it.
    slider->setMinValue(150);
    EXPECT_EQ(slider->currentValue(), 150);

    slider->setMinValue(0);
    slider->setMaxValue(200);
    slider->setCurrentValue(50);
    slider->setUseText(true);
    slider->setTextType(SliderWidget::PercentValue);
    EXPECT_EQ(slider->sliderWidget()->text(), "25%");
    slider->setTextType(SliderWidget::NumericValue);
    // The shift changes only the text: the value stays 50 and is shown as "5.0".
    slider->setDecimalShift(1);
    EXPECT_EQ(slider->sliderWidget()->text(), "5.0");
}

TEST_F(SliderTest, RestoresFromItsCompiledRecordAndTickLists)
{
    armKSliderData record;
    record.tagId = UInt16Tag;
    record.textType = SliderWidget::PercentValue;
    record.maximum = 400;
    record.minimum = 100;
    record.mainTickInterval = 50;
    record.minorTickInterval = 0;
    record.direction = KTickWidget::Downward;
    record.useText = true;
    record.decimalShift = 1;
    // This local array hides the fixture's slider for the rest of the test. Both arrays hold x, y,
    // width and height.
    const int slider[4] = {5, 6, 40, 200};
    const int tick[4] = {50, 6, 30, 200};
    std::copy(slider, slider + 4, record.sliderGeometry);
    std::copy(tick, tick + 4, record.tickGeometry);
    const QByteArray bytes = recordBytes(record);
    // The record is read back as raw bytes, so its size and the places of its fields are part of
    // the format. A field added or moved shows up here.
    ASSERT_EQ(bytes.size(), 720);
    // Maximum, then minimum, as 32-bit little-endian numbers: 400 is 0x190 and 100 is 0x64.
    EXPECT_EQ(bytes.mid(8, 8).toHex(), "9001000064000000");
    EXPECT_EQ(bytes.mid(572, 4).toHex(), "01010100");
    EXPECT_EQ(bytes.mid(688, 4).toHex(), "05000000");

    QByteArray compiled;
    {
        KDataStream out(&compiled, KDataStream::Write);
        // Written raw because a QByteArray streamed with << would put its length in front of the
        // record.
        out.stream()->writeRawData(bytes.constData(), bytes.size());
        // The tick lists follow the record, each with its count in front: two main ticks at 20 and
        // 40, no minor ticks, one label rectangle.
        out << 2 << 20 << 40 << 0 << 1 << QRect(1, 2, 3, 4);
    }
    KSlider restored;
    KDataStream in(compiled);
    restored.initWidget(in);
    EXPECT_EQ(restored.maxValue(), 400);
    EXPECT_EQ(restored.minValue(), 100);
    // The record sets no current value here; the restored slider starts at its minimum, which is
    // why its text below is "0%".
    EXPECT_EQ(restored.currentValue(), 100);
    EXPECT_EQ(restored.sliderDirection(), KTickWidget::Downward);
    EXPECT_EQ(restored.sliderWidget()->orientation(), Qt::Vertical);
    // A vertical Qt slider has its minimum at the bottom; the inverted appearance puts it at the
    // top, so values grow downward.
    EXPECT_TRUE(restored.sliderWidget()->invertedAppearance());
    EXPECT_EQ(restored.sliderWidget()->geometry(), QRect(5, 6, 40, 200));
    EXPECT_EQ(restored.tickWidget()->geometry(), QRect(50, 6, 30, 200));
    // These are the streamed positions as they stand, not ones worked out from the interval of 50.
    EXPECT_EQ(restored.tickWidget()->mainTickPositions(), QVector<int>({20, 40}));
    EXPECT_TRUE(restored.tickWidget()->minorTickPositions().isEmpty());
    EXPECT_EQ(restored.tickWidget()->labelRects(), QVector<QRect>({QRect(1, 2, 3, 4)}));
    EXPECT_EQ(restored.command()->stringKey(), tagCommand(UInt16Tag).stringKey());
    EXPECT_EQ(restored.sliderWidget()->text(), "0%");
}

// The limit is on the area: 480 x 272 is 130560 pixels, which 320 x 240 with 76800 misses and 272
// x 480 meets exactly.
TEST_F(SliderTest, CompileCheckWantsAPanelOf480By272Pixels)
{
    const struct { QSize panel; bool passes; } cases[] = {
        {QSize(), true},  // on the panel itself nothing is checked
        {QSize(320, 240), false},
        {QSize(800, 480), true},
        {QSize(480, 272), true},
        {QSize(272, 480), true},  // only the areas count
    };
    for (const auto &c : cases) {
        KCompileCheck::setPanelContentSize(c.panel);
        QStringList errors, warnings;
        EXPECT_EQ(slider->runCompile(errors, warnings), c.passes) << c.panel.width() << "x" << c.panel.height();
        EXPECT_EQ(errors, c.passes ? QStringList() : QStringList{"Slider is not supported with this model."});
        EXPECT_TRUE(warnings.isEmpty());
    }
    // The panel size is shared by the whole program, so the invalid size is put back to switch the
    // check off for later tests.
    KCompileCheck::setPanelContentSize(QSize());
}

namespace {

// Asks the part's own style where the handle is, from an option filled by hand. The option's
// upsideDown flag keeps its default of false, so the result fits only sliders that are not
// inverted.
QRect handleOf(SliderWidget *part)
{
    QStyleOptionSlider option;
    option.initFrom(part);
    option.orientation = part->orientation();
    option.minimum = part->minimum();
    option.maximum = part->maximum();
    option.sliderPosition = part->sliderPosition();
    option.sliderValue = part->value();
    return part->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, part);
}

// The box of the pixels painted in `colour`.
QRect pixelsOf(const QImage &image, const QColor &colour)
{
    // Starts null, and uniting a null rectangle with another gives the other. An image without the
    // colour therefore returns an empty box, which callers must check before using its edges.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches count; pixels blended at the edge of a glyph are left out of the
            // box.
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

TEST_F(SliderTest, DraggedValueTextRidesBesideTheHandle)
{
    SliderWidget *part = slider->sliderWidget();
    slider->setMinValue(0);
    slider->setMaxValue(100);
    slider->setUseText(true);
    // Chooses the part that the look setters serve, so it must come before the font pen is set.
    slider->setSliderPart(KSlider::Slider);
    slider->setFontPen(GraphicsTesting::solidPen(Qt::red, 1));
    part->resize(300, 60);
    // The text follows the handle only while it is held down.
    part->setSliderDown(true);
    // At 10 there is room to the right of the handle; at 95 there is not, and the text moves to
    // its left.
    const struct { int value; bool rightOfHandle; } cases[] = {{10, true}, {95, false}};
    for (const auto &c : cases) {
        part->setValue(c.value);
        const QRect handle = handleOf(part);
        const QRect text = pixelsOf(GraphicsTesting::rendered(part), Qt::red);
        ASSERT_FALSE(text.isEmpty()) << c.value;
        if (c.rightOfHandle)
            EXPECT_GT(text.left(), handle.right()) << c.value;
        else
            EXPECT_LT(text.right(), handle.left()) << c.value;
        EXPECT_LT(text.top(), handle.top() + part->fontMetrics().height()) << "top-aligned with the handle";
    }
    part->setSliderDown(false);
    const QRect centred = pixelsOf(GraphicsTesting::rendered(part), Qt::red);
    // The box holds painted pixels, not the text's full advance, so its centre may be a few pixels
    // off.
    EXPECT_NEAR(centred.center().x(), part->width() / 2, 6) << "at rest the text sits in the middle";
}

TEST_F(SliderTest, OnThePanelTheHandleReachesTheBottom)
{
    SliderWidget *part = slider->sliderWidget();
    // The enlarged style's handle spans the whole height already; a style
    // with a short handle shows the stretch.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    part->setStyle(fusion.get());
    part->resize(300, 120);
    part->setValue(part->minimum());
    slider->setSliderPart(KSlider::Slider);
    slider->setFillBrush(GraphicsTesting::solidBrush(Qt::green));  // the handle
    const QRect handle = handleOf(part);
    // The point tested below lies 4 pixels above the bottom edge. It shows the stretch only if the
    // unstretched handle ends higher than that.
    ASSERT_LT(handle.bottom(), part->height() - 10) << "the style's handle leaves room below";
    const QPoint low(handle.center().x(), part->height() - 4);
    // The project of the fixture marks the application as the panel's.
    const QVariant panel = qApp->property("wxr_env");
    // An invalid QVariant removes the dynamic property, which makes the application look like the
    // editor.
    qApp->setProperty("wxr_env", QVariant());
    EXPECT_NE(GraphicsTesting::rendered(part).pixelColor(low), QColor(Qt::green)) << "in the editor";
    qApp->setProperty("wxr_env", true);
    EXPECT_EQ(GraphicsTesting::rendered(part).pixelColor(low), QColor(Qt::green));
    // The application object outlives this test, so its property is put back.
    qApp->setProperty("wxr_env", panel);
    // A widget does not own the style set on it; the part must let go of this one before the
    // pointer deletes it.
    part->setStyle(nullptr);
}

TEST_F(SliderTest, CompiledLookKeepsTheExteriorWhicheverPartTheSettersServe)
{
    KCompiledData compiler(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&compiler);
    // Read before the part is switched, because from then on linePen() answers for the tick scale.
    const QPen exterior = slider->linePen().pen();
    slider->setSliderPart(KSlider::Tick);
    slider->setLinePen(GraphicsTesting::solidPen(Qt::white, 2));
    const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &out) { slider->compileDataExport(out); });
    // The compile instance is a global pointer to a local object, so it is cleared as soon as the
    // export is done.
    KCompiledData::setCompileInstance(nullptr);
    GraphicsTesting::loadIntoPanel(compiler);

    // A new slider serves the exterior until told otherwise, so the first two checks read the
    // exterior pen and the last, after the switch, the tick pen.
    KSlider restored;
    KDataStream in(bytes);
    restored.initWidget(in);
    EXPECT_EQ(restored.linePen().pen().color(), exterior.color());
    EXPECT_EQ(restored.linePen().pen().width(), exterior.width());
    restored.setSliderPart(KSlider::Tick);
    EXPECT_EQ(restored.linePen().pen().color(), QColor(Qt::white));
}

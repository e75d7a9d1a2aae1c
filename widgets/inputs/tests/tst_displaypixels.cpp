// What the numeric and text input displays draw, pixel for pixel: each
// number format and the text, in each kind of frame, held against the
// pictures in pixels/ taken before their painting was last reworked; and a
// display that showed other values first paints exactly as a new one does.
#include "controllertesting.h"
#include "knuminputdisplay.h"
#include "kstyleoptionframev3.h"
#include "pixelreference.h"
#include "tagwritetesting.h"
#include "testhost.h"
#include "wordbytes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The ids of the tags below; displayOf() also picks the class of the display by comparing with
// Text.
enum Tag { U16 = 1, I16, F32, I32, Text };

QJsonObject projectDescription()
{
    // Only the text tag passes a length. The addresses leave room for the wider types: the float
    // at HR3 takes two registers, so the next tag starts at HR5.
    auto tag = [](int id, const char *name, int type, const char *address, int length = 0) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address},
                           {"scale", length}};
    };
    return offlineLinkProject(QJsonArray{tag(U16, "u16", 4, "HR1"), tag(I16, "i16", 3, "HR2"), tag(F32, "f32", 7, "HR3"),
                                         tag(I32, "i32", 5, "HR5"), tag(Text, "text", 8, "HR20", 8)});
}

using namespace WordBytes;

// One way of showing a value: the tag, the number layout and the value.
struct Format
{
    // First half of the picture's name, such as "hex" in "hex-ellipse"; a new name here asks for
    // another picture.
    const char *name;
    int tag;
    // This and the next three fields are set on numeric displays only; the text row fills them
    // with placeholders.
    const char *base;
    int totalDigits;
    int floatPos;
    bool zeroFill;
    // The bytes as the tag holds them, numbers in little-endian order, because they go straight to
    // update().
    QByteArray value;
    // Another value of the same tag, shown before `value` by the reuse test.
    QByteArray other;
};

// One kind of frame, set on a display.
struct Frame
{
    const char *name;
    // Takes the base class, so that one frame serves text and numeric displays alike.
    std::function<void(KTextInputDisplay &)> apply;
};

KStyleOptionFrameV3 frameOption(QFrame::Shape shape, QStyle::State state)
{
    KStyleOptionFrameV3 option;
    option.frameShape = shape;
    option.state = state;
    return option;
}

// Changes the width on a copy of the current pen and sets it back, so the pen's other properties
// stay as they were.
void setLineWidth(KTextInputDisplay &display, int width)
{
    KPen line = display.linePen();
    QPen pen = line.pen();
    pen.setWidth(width);
    line.setQPen(pen);
    display.setLinePen(line);
}

// The last test takes rows 0 and 6 by index as its numeric and its text sample, so new rows belong
// at the end. "too-wide" has six digits for a layout of three, while its other value fits, which
// makes the reuse test cross between the two cases.
const Format formats[] = {
    {"integer", U16, "Dec", 5, 0, false, littleEndian<quint16>(12345), littleEndian<quint16>(7)},
    {"negative-point", I16, "Dec", 6, 1, false, littleEndian<qint16>(-421), littleEndian<qint16>(9999)},
    {"zero-filled", I32, "Dec", 8, 0, true, littleEndian<qint32>(42), littleEndian<qint32>(-42)},
    {"float", F32, "Dec", 8, 2, false, floatBytes(3.14159f), floatBytes(-1234.5f)},
    {"hex", U16, "Hex", 4, 0, false, littleEndian<quint16>(0xbeef), littleEndian<quint16>(0x1)},
    {"too-wide", I32, "Dec", 3, 0, false, littleEndian<qint32>(123456), littleEndian<qint32>(1)},
    {"text", Text, "", 0, 0, false, QByteArray("Pump 7"), QByteArray("Valve 12")},
};

// Row 0 must stay the untouched look and row 2 a clearly different one: the last test starts from
// the first and changes to the second by index.
const Frame frames[] = {
    {"default", [](KTextInputDisplay &) {}},
    {"no-frame",
     [](KTextInputDisplay &display) {
         display.setFrameStyleOption(frameOption(QFrame::NoFrame, QStyle::State_None));
         display.setGlassEffect(false);
     }},
    {"box-raised",
     [](KTextInputDisplay &display) {
         display.setFrameStyleOption(frameOption(QFrame::Box, QStyle::State_Raised));
         setLineWidth(display, 2);
     }},
    {"panel-sunken-gradient",
     [](KTextInputDisplay &display) {
         display.setFrameStyleOption(frameOption(QFrame::Panel, QStyle::State_Sunken));
         display.setExtraGradient(true);
         display.setGlassEffect(false);
     }},
    {"input-frame",
     [](KTextInputDisplay &display) {
         display.setFrameStyleOption(frameOption(QFrame::Panel, QStyle::State_Raised));
         display.setFrameStyleDescription(QStringLiteral("InputFrame"));
     }},
    {"ellipse",
     [](KTextInputDisplay &display) {
         display.setFrameStyleDescription(QStringLiteral("drawEllipse"));
         setLineWidth(display, 3);
     }},
};

// gtest builds a new fixture for each test, so the project, the host and the picture store are set
// up afresh each time.
class DisplayPixels : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // A display of the format in the frame, not yet given a value.
    static std::unique_ptr<KTextInputDisplay> displayOf(const Format &format, const Frame &frame)
    {
        std::unique_ptr<KTextInputDisplay> display;
        if (format.tag == Text) {
            display = std::make_unique<KTextInputDisplay>();
            // The same length as the tag's; "Valve 12" fills it exactly and "Pump 7" leaves two
            // characters over.
            display->setStringLength(8);
        } else {
            // Held by its own type first, since the number setters are not reached through the
            // base pointer that is returned.
            auto number = std::make_unique<KNumInputDisplay>();
            number->setBaseSystem(QString::fromLatin1(format.base));
            number->setTotalDigits(format.totalDigits);
            number->setFloatPos(format.floatPos);
            number->setFlagZeroFill(format.zeroFill);
            display = std::move(number);
        }
        display->setValueTagRW(format.tag, true);
        display->setTextAlign(KTextInputDisplay::Right);
        // Comes after the common settings so that a frame has the last word on the look. The fixed
        // size that follows keeps the pictures of all frames equally large.
        frame.apply(*display);
        display->resize(120, 40);
        return display;
    }

    // Hands the value to the display under the key of its first command, as if it had been read,
    // and paints at once: grab() renders a widget that was never shown on screen. The display
    // needs its value tag beforehand, or there is no command 0 to ask for the key.
    static QImage shown(KTextInputDisplay &display, const QByteArray &value)
    {
        display.update(nullptr, display.commandAt(0)->stringKey(), value);
        return display.grab().toImage();
    }

    ControllerProject project{projectDescription(), {}};
    TestHost host;
    // The folder is a macro that the build must define.
    PixelReference pictures{QStringLiteral(HMI_DISPLAY_PIXELS)};
};

} // namespace

// Seven formats in six frames make 42 pictures. compare() gives an empty string for a match, so
// anything else it returns appears in the failure, and EXPECT lets the remaining pictures be
// checked too.
TEST_F(DisplayPixels, EachFormatInEachFramePaintsAsItsPicture)
{
    for (const Format &format : formats) {
        for (const Frame &frame : frames) {
            const auto display = displayOf(format, frame);
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(format.name), QLatin1String(frame.name));
            EXPECT_EQ(pictures.compare(name, shown(*display, format.value)), QString());
        }
    }
}

// Grabs without calling shown(), since that would deliver a value first.
TEST_F(DisplayPixels, ADisplayBeforeItsFirstValuePaintsAsItsPicture)
{
    for (const Frame &frame : frames) {
        const auto display = displayOf(formats[0], frame);
        const QString name = QStringLiteral("no-value-%1").arg(QLatin1String(frame.name));
        EXPECT_EQ(pictures.compare(name, display->grab().toImage()), QString());
    }
}

// What a display keeps from one paint to the next must never show: after
// other values, a value that comes again paints as on a new display.
TEST_F(DisplayPixels, AValueThatComesAgainPaintsAsOnANewDisplay)
{
    for (const Format &format : formats) {
        for (const Frame &frame : frames) {
            const auto fresh = displayOf(format, frame);
            const QImage expected = PixelReference::comparable(shown(*fresh, format.value));
            const auto used = displayOf(format, frame);
            // The images are dropped, but the painting matters: it fills whatever the display
            // keeps between paints. The order is value, other value, empty value, and then the
            // first value again, which must match the new display.
            shown(*used, format.value);
            shown(*used, format.other);
            shown(*used, QByteArray());
            EXPECT_EQ(PixelReference::comparable(shown(*used, format.value)), expected)
                << format.name << " in " << frame.name;
        }
    }
}

// A change of the frame's colour, of the size or of the frame itself after
// a paint shows at the next one.
TEST_F(DisplayPixels, AChangedLookShowsAtTheNextPaint)
{
    // Each change is applied twice: to a new display before its first paint, and to one that has
    // already painted the old look.
    const struct
    {
        const char *what;
        std::function<void(KTextInputDisplay &)> change;
    } changes[] = {
        {"fill",
         [](KTextInputDisplay &display) {
             KBrush fill = display.fillBrush();
             fill.setKColor(KColor(QColor(Qt::yellow)));
             display.setFillBrush(fill);
         }},
        {"line width", [](KTextInputDisplay &display) { setLineWidth(display, 4); }},
        {"font pen",
         [](KTextInputDisplay &display) {
             KPen pen = display.fontPen();
             pen.setQPen(QPen(Qt::red));
             display.setFontPen(pen);
         }},
        {"size", [](KTextInputDisplay &display) { display.resize(90, 30); }},
        {"frame", [](KTextInputDisplay &display) { frames[2].apply(display); }},
        {"glass", [](KTextInputDisplay &display) { display.setGlassEffect(false); }},
        {"font", [](KTextInputDisplay &display) { display.setFont(QFont(display.font().family(), 17)); }},
        {"alignment", [](KTextInputDisplay &display) { display.setTextAlign(KTextInputDisplay::TopLeft); }},
    };
    // The integer row gives a KNumInputDisplay and the text row a plain KTextInputDisplay, so both
    // classes are covered.
    for (const Format &format : {formats[0], formats[6]}) {
        for (const auto &c : changes) {
            const auto fresh = displayOf(format, frames[0]);
            c.change(*fresh);
            const QImage expected = PixelReference::comparable(shown(*fresh, format.value));
            const auto used = displayOf(format, frames[0]);
            shown(*used, format.value);
            // The value delivered next is the same as before, so the display can't rely on a
            // changed value to notice that its look is out of date.
            c.change(*used);
            const QImage changed = PixelReference::comparable(shown(*used, format.value));
            EXPECT_EQ(changed, expected) << format.name << ", " << c.what;
        }
    }
}

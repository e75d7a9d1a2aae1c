// The numeric input display on a project's tags: the shown number, the
// keyboard request, limits, scale and offset from tags with their read
// again, the out-of-range colour and the compiled record.
#include "controllertesting.h"
#include "kactionioaccessparameterhelper.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "knuminputdisplay.h"
#include "recordinginputcontext.h"
#include "streamtesting.h"
#include "tagsystem.h"
#include "tagwritetesting.h"
#include "testhost.h"
#include "wordbytes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs a numeric input display against a small offline project and checks what it paints, which
// reads it asks for and which settings it passes on. Raw tag bytes enter through deliver(), which
// hands them to the display under the key of one of its own commands; shown() then paints the
// widget and takes the text that painting produced. Where a changed tag makes the display ask for
// its value again, a ReadAnswer listens to its action signal and fills the read buffer on the
// spot. The ids declared here tie the project description to the setters, so both must use the
// same enumerators.
enum Tag { U16 = 1, I16, U32, I32, F32, F64, I64, U64, ScaleTag, OffsetTag, MaxTag, MinTag };

// The registers are spaced by the width of each value: a 32-bit tag takes two (HR3 to HR4) and a
// 64-bit tag four (HR9 to HR12, then HR13). A tag added in between must keep that spacing, and the
// tests that compare addresses, such as HR1 and HR21, must follow any move.
QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
    };
    return offlineLinkProject(QJsonArray{tag(U16, "u16", 4, "HR1"), tag(I16, "i16", 3, "HR2"), tag(U32, "u32", 6, "HR3"),
                                         tag(I32, "i32", 5, "HR5"), tag(F32, "f32", 7, "HR7"), tag(F64, "f64", 9, "HR9"),
                                         tag(I64, "i64", 10, "HR13"), tag(U64, "u64", 11, "HR17"), tag(ScaleTag, "scale", 7, "HR21"),
                                         tag(OffsetTag, "offset", 3, "HR23"), tag(MaxTag, "max", 3, "HR24"),
                                         tag(MinTag, "min", 3, "HR25")});
}

using namespace WordBytes;

// Answers the display's read actions as the I/O processor would, from a
// value the test sets, and counts them.
class ReadAnswer : public QObject
{
public:
    // The answer object is the context of the connection, so the connection ends with it. Tests
    // declare it after the display, which means it is destroyed first.
    explicit ReadAnswer(KNumInputDisplay &display)
    {
        connect(&display, &KNumInputDisplay::KActionSignal, this, [this](KACTION_PACKDATA package) {
            CommunicatorCommand command;
            QByteArray *buffer = nullptr;
            int link = -1;
            // An action that unpacks to no buffer is not counted, so `reads` holds only requests
            // that expect data back.
            KActionIOAccessParameterHelper::unpackReadDataKActionMap(package.first(), command, buffer, link);
            if (!buffer)
                return;
            ++reads;
            lastAddress = command.address;
            // The bytes are appended while the signal is still being emitted. The display
            // therefore has its answer as soon as the emit returns, and no event loop has to run;
            // `value` must be set before the delivery that triggers the read.
            buffer->append(value);
        });
    }
    QByteArray value;
    int reads = 0;
    QString lastAddress;
};

class NumInputDisplay : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so a broken project description shows
    // its own error instead of a row of odd display results.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // The value as painted.
    static QString shown(KNumInputDisplay &display)
    {
        // The order matters: the text is read after grab(), which paints the widget without
        // showing it on a screen. Reading first would miss whatever the paint works out.
        display.resize(220, 50);
        display.grab();
        return display.displayText();
    }
    // The value tag and any dynamic tag must be set before this is called, because the key is
    // taken from the command that belongs to that tag.
    static void deliver(KNumInputDisplay &display, int index, const QByteArray &data)
    {
        display.update(nullptr, display.commandAt(index)->stringKey(), data);
    }

    ControllerProject project{projectDescription(), {}};
    TestHost host;
};

} // namespace

// Scale is applied before offset: 100 * 0.5 + 3 gives 53, and 12.25 * 2 - 1 gives 23.5. The
// decimal setting means two things: for an integer it places a point among the digits (4321 with 2
// becomes 43.21, -7 with 1 becomes -0.7), for a floating-point tag it sets the number of decimals
// (2.5 with 3 becomes 2.500).
TEST_F(NumInputDisplay, ShowsTheScaledValueInItsLayout)
{
    // Some rows guard an edge. The largest quint64 has no exact double, so a detour through one
    // would change its last digits. The six digits of 987654 do not fit into 4 and turn into ####.
    // In Hex the decimal setting has no effect, so 255 stays ff, and Bcd reads 0x4321 nibble by
    // nibble as 4321.
    const struct {
        int tag;
        QByteArray data;
        double scale;
        int offset;
        const char *base;
        int totalDigits;
        int floatPos;
        bool zeroFill;
        const char *expected;
    } cases[] = {
        {U16, littleEndian<quint16>(100), 0.5, 3, "Dec", 10, 0, false, "53"},
        {U16, littleEndian<quint16>(4321), 1.0, 0, "Dec", 10, 2, false, "43.21"},
        {U16, littleEndian<quint16>(42), 1.0, 0, "Dec", 10, 0, true, "0000000042"},
        {U32, littleEndian<quint32>(4294967295u), 1.0, 0, "Dec", 10, 0, false, "4294967295"},
        {I32, littleEndian<qint32>(-1), 1.0, 0, "Dec", 10, 0, false, "-1"},
        {I16, littleEndian<qint16>(-7), 1.0, 0, "Dec", 10, 1, false, "-0.7"},
        {U64, littleEndian<quint64>(std::numeric_limits<quint64>::max()), 1.0, 0, "Dec", 20, 0, false,
         "18446744073709551615"},
        {I64, littleEndian<qint64>(-1), 1.0, 0, "Dec", 10, 0, false, "-1"},
        {I64, littleEndian<qint64>(987654), 1.0, 0, "Dec", 4, 0, false, "####"},
        {U16, littleEndian<quint16>(255), 1.0, 0, "Hex", 10, 2, false, "ff"},
        {U16, littleEndian<quint16>(0x4321), 1.0, 0, "Bcd", 10, 0, false, "4321"},
        {U16, littleEndian<quint16>(10), 1.0, 0, "Bin", 8, 0, true, "00001010"},
        {U16, littleEndian<quint16>(64), 1.0, 0, "Oct", 10, 0, false, "100"},
        {F32, floatBytes(2.5f), 1.0, 0, "Dec", 10, 3, false, "2.500"},
        {F32, floatBytes(3.14159f), 1.0, 0, "Dec", 10, 2, false, "3.14"},
        {F32, floatBytes(std::numeric_limits<float>::infinity()), 1.0, 0, "Dec", 10, 2, false, "inf"},
        {F64, doubleBytes(12.25), 2.0, -1, "Dec", 10, 1, false, "23.5"},
    };
    // A new display for each row keeps the scale, base and fill of one case out of the next.
    for (const auto &c : cases) {
        KNumInputDisplay display;
        display.setValueTagRW(c.tag, true);
        display.settagScale(c.scale);
        display.settagOffset(c.offset);
        display.setBaseSystem(QString::fromLatin1(c.base));
        display.setTotalDigits(c.totalDigits);
        display.setFloatPos(c.floatPos);
        display.setFlagZeroFill(c.zeroFill);
        deliver(display, KNumInputDisplay::ValueCommand, c.data);
        EXPECT_EQ(shown(display), QLatin1String(c.expected)) << "tag " << c.tag << " base " << c.base;
    }
}

// An empty byte array stands for a value that could not be had. The marker replaces the whole
// number, so the two decimals set here leave no trace in it.
TEST_F(NumInputDisplay, NoDataShowsTheMarker)
{
    KNumInputDisplay display;
    display.setValueTagRW(F32, true);
    display.setFloatPos(2);
    deliver(display, KNumInputDisplay::ValueCommand, QByteArray());
    EXPECT_EQ(shown(display), QStringLiteral("N/A"));
}

// The same bytes and decimal setting give 43.21 in the layout test; with the Variable range type
// no point is inserted and the digits stay 4321.
TEST_F(NumInputDisplay, VariableRangeShowsTheNumberAsFormatted)
{
    KNumInputDisplay display;
    display.setValueTagRW(U16, true);
    display.setFloatPos(2);
    display.setInputRangeType(KNumInputDisplay::Variable);
    deliver(display, KNumInputDisplay::ValueCommand, littleEndian<quint16>(4321));
    EXPECT_EQ(shown(display), QStringLiteral("4321"));
}

TEST_F(NumInputDisplay, TheEditorShowsASample)
{
    // Without this application property the display behaves as in the editor. It belongs to qApp
    // and is therefore shared by all tests of the process.
    qApp->setProperty("wxr_env", QVariant());
    KNumInputDisplay display;
    display.setValueTagRW(U16);
    display.setFloatPos(2);
    EXPECT_EQ(shown(display), QStringLiteral("91234567.89"));
    // Puts the runtime state back for the tests that follow. The check above is an EXPECT, which
    // lets the test go on after a failure; an ASSERT there could leave later tests in editor mode.
    qApp->setProperty("wxr_env", true);
}

// No limits are set, so the expected ones are the defaults: whole numbers for an integer tag, but
// strings for a floating-point tag. Code that reads the request has to handle both forms.
TEST_F(NumInputDisplay, TheKeyboardRequestCarriesTheNumberSettings)
{
    RecordingInputContext keyboard;
    host.receiver().setGranted(true);
    const struct {
        int tag;
        QVariant max;
        QVariant min;
    } cases[] = {{U16, QVariant(qint64(127)), QVariant(qint64(0))},
                 {F32, QVariant(QStringLiteral("3.4e+37")), QVariant(QStringLiteral("-3.4e+37"))}};
    for (const auto &c : cases) {
        KNumInputDisplay display;
        display.setValueTagRW(c.tag);
        display.setBaseSystem(QStringLiteral("Hex"));
        display.setFloatPos(2);
        display.settagScale(0.25);
        display.settagOffset(-4);
        display.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
        QTest::mousePress(&display, Qt::LeftButton);
        // Stops before last() is called on an empty list, which would be undefined.
        ASSERT_FALSE(keyboard.requests().isEmpty());
        const QMap<QString, QVariant> info = keyboard.requests().last().info;
        EXPECT_EQ(info.value("tagID"), c.tag);
        EXPECT_EQ(info.value("maxValue"), c.max);
        // Comparing two QVariants may convert between numeric types, so equal values alone would
        // not reveal an int in place of the qint64. The type is checked separately for that
        // reason.
        EXPECT_EQ(info.value("maxValue").userType(), c.max.userType());
        EXPECT_EQ(info.value("minValue"), c.min);
        EXPECT_EQ(info.value("BaseSystem"), QStringLiteral("Hex"));
        EXPECT_EQ(info.value("FltPos"), 2);
        EXPECT_EQ(info.value("TagScale"), 0.25);
        EXPECT_EQ(info.value("TagScale").userType(), int(QMetaType::Double));
        EXPECT_EQ(info.value("TagOffset"), -4);
        EXPECT_FALSE(info.contains("RecipeSpecialCaseForInputText"));
    }
    // The recorder outlives the displays of the loop and collects from both passes; two entries
    // mean that each press asked exactly once.
    EXPECT_EQ(keyboard.requests().size(), 2);
}

// The raw value is fetched again when the scale changes, and the new scale is applied to the
// answer: 100 * 2.5 gives 250. The single read goes to the value tag at HR1, not to the scale tag
// at HR21.
TEST_F(NumInputDisplay, ADynamicScaleReadsTheValueAgain)
{
    KNumInputDisplay display;
    display.setValueTagRW(U16, true);
    display.setUseDynamicScale(true);
    display.settagScaleId(ScaleTag);
    ReadAnswer answer(display);
    answer.value = littleEndian<quint16>(100);
    deliver(display, KNumInputDisplay::ValueCommand, littleEndian<quint16>(100));
    EXPECT_EQ(shown(display), QStringLiteral("100"));

    deliver(display, KNumInputDisplay::ScaleCommand, floatBytes(2.5f));
    EXPECT_EQ(answer.reads, 1);
    EXPECT_EQ(answer.lastAddress, QStringLiteral("HR1"));
    EXPECT_EQ(display.gettagScale(), 2.5);
    EXPECT_EQ(shown(display), QStringLiteral("250"));

    deliver(display, KNumInputDisplay::ScaleCommand, floatBytes(2.5f));
    EXPECT_EQ(answer.reads, 1) << "the same scale again changes nothing";
}

// No value is delivered beforehand, so the number can only come from the read that the new offset
// sets off: 10 + (-30) gives -20.
TEST_F(NumInputDisplay, ADynamicOffsetReadsTheValueAgain)
{
    KNumInputDisplay display;
    display.setValueTagRW(I16, true);
    display.setUseDynamicOffset(true);
    display.settagOffsetId(OffsetTag);
    ReadAnswer answer(display);
    answer.value = littleEndian<qint16>(10);
    deliver(display, KNumInputDisplay::OffsetCommand, littleEndian<qint16>(-30));
    EXPECT_EQ(answer.reads, 1);
    EXPECT_EQ(shown(display), QStringLiteral("-20"));
}

// The value stays at 50 while the limits move around it. A maximum of 40 puts it out of range, 60
// brings it back, and a minimum of 55 puts it out again from below. With recolouring enabled, a
// new limit triggers a read so that the colour need not wait for the next change of the value.
TEST_F(NumInputDisplay, DynamicLimitsRecolourAtOnce)
{
    KNumInputDisplay display;
    display.setValueTagRW(I16, true);
    display.setUseDynamicRange(true);
    display.setMaxTag(MaxTag);
    display.setMinTag(MinTag);
    display.setMaxValue(1000);
    display.setEnableChangeColor(true);
    display.setChangeColorIndex(4);
    // Taken before the first recolouring, since the fill is replaced while the value is out of
    // range and this copy proves that the earlier one returns.
    const KBrush normal = display.fillBrush();
    ReadAnswer answer(display);
    answer.value = littleEndian<qint16>(50);
    deliver(display, KNumInputDisplay::ValueCommand, littleEndian<qint16>(50));
    EXPECT_FALSE(display.isOutOfRange());

    deliver(display, KNumInputDisplay::MaxCommand, littleEndian<qint16>(40));
    EXPECT_EQ(display.getMaxValue(), 40);
    EXPECT_EQ(answer.reads, 1);
    EXPECT_TRUE(display.isOutOfRange());
    EXPECT_EQ(display.fillBrush().color().getColor(), KTextInputDisplay::themeBaseColor(4));

    deliver(display, KNumInputDisplay::MaxCommand, littleEndian<qint16>(60));
    EXPECT_FALSE(display.isOutOfRange());
    EXPECT_EQ(display.fillBrush(), normal) << "the saved fill comes back";

    deliver(display, KNumInputDisplay::MinCommand, littleEndian<qint16>(55));
    EXPECT_EQ(display.getMinValue(), 55);
    EXPECT_TRUE(display.isOutOfRange());
}

// The counterpart of the recolouring test: with no colour to update, the limit is stored for later
// keyboard requests and the value is not read again.
TEST_F(NumInputDisplay, WithoutRecolouringANewLimitOnlyGoesToTheKeyboard)
{
    KNumInputDisplay display;
    display.setValueTagRW(I16, true);
    display.setUseDynamicRange(true);
    display.setMaxTag(MaxTag);
    display.setMinTag(MinTag);
    ReadAnswer answer(display);
    deliver(display, KNumInputDisplay::MaxCommand, littleEndian<qint16>(40));
    EXPECT_EQ(display.getMaxValue(), 40);
    EXPECT_EQ(answer.reads, 0);
}

// A tag id alone does not make a command; its matching switch must be on as well. Index and count
// cover just the commands in use, so the position of a command shifts as switches change.
TEST_F(NumInputDisplay, CommandsInUse)
{
    KNumInputDisplay display;
    display.setValueTagRW(U16);
    EXPECT_EQ(display.numberOfCommunicateCommand(), 1);
    EXPECT_EQ(display.keys(2), QStringList{display.commandAt(0)->stringKey()});

    display.setMaxTag(MaxTag);  // not in use without the dynamic range
    display.setUseDynamicScale(true);
    display.settagScaleId(ScaleTag);
    EXPECT_EQ(display.numberOfCommunicateCommand(), 2);
    EXPECT_EQ(display.commandAt(1)->address, QStringLiteral("HR21")) << "unused commands fall through";
    EXPECT_EQ(display.MultiConnectInterfaceTags(), (QList<int>{U16, ScaleTag}));

    // Minimum and offset are set last, yet the list keeps its fixed order of value, maximum,
    // minimum, scale and offset. The maximum tag set earlier starts to count once the range is
    // dynamic.
    display.setUseDynamicRange(true);
    display.setMinTag(MinTag);
    display.setUseDynamicOffset(true);
    display.settagOffsetId(OffsetTag);
    EXPECT_EQ(display.numberOfCommunicateCommand(), 5);
    EXPECT_EQ(display.MultiConnectInterfaceTags(), (QList<int>{U16, MaxTag, MinTag, ScaleTag, OffsetTag}));
    EXPECT_EQ(display.keys(2).size(), 5);
    EXPECT_TRUE(display.hadLinkData(2));
    EXPECT_FALSE(display.hadLinkData(3));
    EXPECT_TRUE(display.keys(3).isEmpty());
}

// The two passes cover both forms of the record: with dynamic sources the tag ids must survive,
// without them the fixed numbers must.
TEST_F(NumInputDisplay, RecordRoundTrip)
{
    for (const bool dynamic : {false, true}) {
        KCompiledData compiler(KCompiledData::CompileStorage);
        KCompiledData::setCompileInstance(&compiler);
        KNumInputDisplay source;
        source.setValueTagRW(F32);
        source.setTotalDigits(7);
        source.setFloatPos(3);
        source.setInputRangeType(KNumInputDisplay::Variable);
        source.setFlagZeroFill(true);
        source.setBaseSystem(QStringLiteral("Oct"));
        source.setUseDynamicScale(dynamic);
        source.settagScaleId(ScaleTag);
        source.settagScale(0.125);
        source.setUseDynamicOffset(dynamic);
        source.settagOffsetId(OffsetTag);
        source.settagOffset(-9);
        source.setEnableChangeColor(true);
        source.setChangeColorIndex(6);
        source.setUseDynamicRange(dynamic);
        source.setMinTag(MinTag);
        source.setMaxTag(MaxTag);
        // Both limits lie outside 32 bits, so a field narrowed on its way through the record would
        // not come back equal.
        source.setMinValue(-5000000000LL);
        source.setMaxValue(5000000000LL);
        source.setMinFltValue(QStringLiteral("-2.5"));
        source.setMaxFltValue(QStringLiteral("2.5"));
        const QByteArray bytes
            = StreamTesting::writtenBy([&](KDataStream &stream) { source.compileDataExport(stream); });
        // The instance points at a local object and must be unset before that object goes away at
        // the end of the pass.
        KCompiledData::setCompileInstance(nullptr);

        KNumInputDisplay restored;
        KDataStream in(bytes);
        restored.initWidget(in);
        // The reader must consume exactly what was written. A field present in one form of the
        // record but skipped by the reader would leave bytes over here.
        EXPECT_TRUE(in.atEnd()) << "dynamic " << dynamic;
        EXPECT_EQ(restored.getNumType(), NumberDisplayFormat::SinglePrecision);
        EXPECT_EQ(restored.getTotalDigits(), 7);
        EXPECT_EQ(restored.getFloatPos(), 3);
        EXPECT_EQ(restored.getInputRangeType(), KNumInputDisplay::Variable);
        EXPECT_TRUE(restored.getFlagZeroFill());
        EXPECT_EQ(restored.getBaseSystem(), QStringLiteral("Oct"));
        EXPECT_EQ(restored.getUseDynamicScale(), dynamic);
        EXPECT_EQ(restored.getUseDynamicOffset(), dynamic);
        EXPECT_EQ(restored.getUseDynamicRange(), dynamic);
        EXPECT_TRUE(restored.getEnableChangeColor());
        EXPECT_EQ(restored.getChangeColorIndex(), 6);
        if (dynamic) {
            EXPECT_EQ(restored.gettagScaleId(), ScaleTag);
            EXPECT_EQ(restored.gettagOffsetId(), OffsetTag);
            EXPECT_EQ(restored.getMinTag(), MinTag);
            EXPECT_EQ(restored.getMaxTag(), MaxTag);
            // The source had 0.125, but the restored display starts from the neutral 1.0 until its
            // scale tag reports a value.
            EXPECT_EQ(restored.gettagScale(), 1.0) << "the scale comes from its tag";
        } else {
            EXPECT_EQ(restored.gettagScale(), 0.125);
            EXPECT_EQ(restored.gettagOffset(), -9);
            EXPECT_EQ(restored.getMinValue(), -5000000000LL);
            EXPECT_EQ(restored.getMaxValue(), 5000000000LL);
            EXPECT_EQ(restored.getMinFltValue(), QStringLiteral("-2.5"));
            EXPECT_EQ(restored.getMaxFltValue(), QStringLiteral("2.5"));
        }
    }
}

// 321 and 9 must give the same picture, so not even the number of digits shows through. The stars
// follow the total digits, six here, and not the value. The plain display at the end proves that
// the pictures do depend on the star switch.
TEST_F(NumInputDisplay, StarsHideTheValue)
{
    KNumInputDisplay display;
    display.setValueTagRW(U16, true);
    display.setTotalDigits(6);
    display.setUseStarChar(true);
    deliver(display, KNumInputDisplay::ValueCommand, littleEndian<quint16>(321));
    display.resize(200, 50);
    // The same picture as a display showing six stars as its text.
    KNumInputDisplay stars;
    stars.setValueTagRW(U16, true);
    stars.setTotalDigits(6);
    stars.setUseStarChar(true);
    deliver(stars, KNumInputDisplay::ValueCommand, littleEndian<quint16>(9));
    // The sizes have to match, because images of different size compare unequal whatever they
    // show.
    stars.resize(200, 50);
    EXPECT_EQ(display.grab().toImage(), stars.grab().toImage());
    KNumInputDisplay plain;
    plain.setValueTagRW(U16, true);
    plain.setTotalDigits(6);
    deliver(plain, KNumInputDisplay::ValueCommand, littleEndian<quint16>(321));
    plain.resize(200, 50);
    EXPECT_NE(display.grab().toImage(), plain.grab().toImage());
}

#include "kvaluereader.h"
#include "streamtesthelpers.h"
#include "streamtesting.h"

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPolygon>
#include <QVariant>
#include <QtEndian>

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace StreamTesting;

namespace {

// A record in Qt's form and what reading it through the bounded reader gives,
// next to what Qt's own reader gives.
struct Record
{
    const char *name;
    QByteArray bytes;
    // Reads with the bounded reader; true when the value equals Qt's reading
    // of the same bytes (or, for a damaged record, the type's default).
    std::function<QDataStream::Status(const QByteArray &, bool damaged, qint64 *consumed)> check;
    // Bytes at the end that a reader may go without: a PNG whose image data
    // are whole decodes without its end chunk, in Qt's reader as in ours.
    int optionalTail = 0;
};

template<typename T>
using Equal = std::function<bool(const T &, const T &)>;

template<typename T>
Record record(const char *name, const T &value, Equal<T> equal = [](const T &a, const T &b) { return a == b; })
{
    const QByteArray bytes = qtForm(value);
    auto check = [equal](const QByteArray &data, bool damaged, qint64 *consumed) {
        QDataStream stream(data);
        stream.setVersion(QDataStream::Qt_4_8);
        T read;
        KValueReader::read(stream, read);
        if (consumed)
            *consumed = stream.device()->pos();
        if (stream.status() != QDataStream::Ok) {
            EXPECT_TRUE(equal(read, T())) << "a failed read must leave the default";
        } else if (!damaged) {
            QDataStream qtStream(data);
            qtStream.setVersion(QDataStream::Qt_4_8);
            T qtRead;
            qtStream >> qtRead;
            EXPECT_TRUE(equal(read, qtRead)) << "differs from Qt's reading";
            EXPECT_EQ(stream.device()->pos(), qtStream.device()->pos());
        }
        return stream.status();
    };
    return {name, bytes, check};
}

Record withOptionalTail(Record r, int size)
{
    r.optionalTail = size;
    return r;
}

constexpr int PngEndChunkSize = 12;

bool sameImage(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

bool samePixmap(const QPixmap &a, const QPixmap &b)
{
    return sameImage(a.toImage(), b.toImage());
}

// Two readings of a texture never share the pixmap that == compares.
bool sameBrush(const QBrush &a, const QBrush &b)
{
    return a.style() == b.style() && a.color() == b.color() && a.transform() == b.transform()
        && samePixmap(a.texture(), b.texture());
}

bool sameIcon(const QIcon &a, const QIcon &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.availableSizes() == b.availableSizes() && samePixmap(a.pixmap(QSize(4, 4)), b.pixmap(QSize(4, 4)));
}

QVector<Record> goldenRecords()
{
    QLinearGradient linear(0, 0, 1, 1);
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(1, Qt::blue);
    linear.setSpread(QGradient::ReflectSpread);
    QRadialGradient radial(QPointF(1, 2), 3, QPointF(1.5, 2.5));
    radial.setColorAt(0.5, Qt::green);
    radial.setCoordinateMode(QGradient::ObjectBoundingMode);
    QConicalGradient conical(QPointF(1, 2), 30);
    conical.setColorAt(0.25, QColor::fromHsv(120, 200, 100));

    QBrush transformed(Qt::Dense3Pattern);
    transformed.setColor(QColor::fromCmyk(1, 2, 3, 4));
    transformed.setTransform(QTransform::fromScale(2, 3));

    QPen dashed(QBrush(linear), 2.5, Qt::DashLine, Qt::RoundCap, Qt::BevelJoin);
    QPen custom(QBrush(Qt::red), 1, Qt::CustomDashLine, Qt::SquareCap, Qt::SvgMiterJoin);
    custom.setDashPattern({1, 2, 3, 4});
    custom.setDashOffset(1.5);
    custom.setMiterLimit(4);

    QPalette palette;
    palette.setBrush(QPalette::Disabled, QPalette::Window, QBrush(conical));
    palette.setColor(QPalette::Active, QPalette::Text, Qt::magenta);

    QFont font(QStringLiteral("DejaVu Sans"), 12, QFont::Bold, true);
    QFont pixelFont;
    pixelFont.setPixelSize(20);

    QPainterPath path;
    path.moveTo(1, 1);
    path.lineTo(2, 2);
    path.cubicTo(3, 3, 4, 4, 5, 5);
    path.closeSubpath();
    path.moveTo(7, 7);
    path.lineTo(8, 9);
    path.setFillRule(Qt::WindingFill);

    QIcon icon(testPixmap(2, 2, qRgb(255, 0, 0)));
    icon.addPixmap(testPixmap(3, 3, qRgb(0, 0, 255)), QIcon::Disabled, QIcon::Off);

    QVariantMap parameters{{QStringLiteral("pen"), QVariant::fromValue(custom)},
                           {QStringLiteral("count"), 3},
                           {QStringLiteral("names"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
                           {QStringLiteral("list"), QVariantList{1.5, QStringLiteral("x"), QColor(Qt::red)}},
                           {QStringLiteral("nothing"), QVariant()},
                           {QStringLiteral("empty"), QString()}};
    QVariantHash hash{{QStringLiteral("font"), font}, {QStringLiteral("transform"), QTransform::fromTranslate(1, 2)}};

    return {
        record("solid brush", QBrush(Qt::red)),
        record("pattern brush with transform", transformed),
        record("linear gradient brush", QBrush(linear)),
        record("radial gradient brush", QBrush(radial)),
        record("conical gradient brush", QBrush(conical)),
        record("texture brush", QBrush(testPixmap(2, 2, qRgb(0, 255, 0))), Equal<QBrush>(sameBrush)),
        record("default pen", QPen()),
        record("dashed pen with gradient", dashed),
        record("custom dashed pen", custom),
        record("palette", palette),
        record("point size font", font),
        record("pixel size font", pixelFont),
        record("path", path),
        withOptionalTail(record("image", testImage(2, 3, qRgb(1, 2, 3)), Equal<QImage>(sameImage)), PngEndChunkSize),
        withOptionalTail(record("pixmap", testPixmap(3, 2, qRgb(4, 5, 6)), Equal<QPixmap>(samePixmap)),
                         PngEndChunkSize),
        record("icon", icon, Equal<QIcon>(sameIcon)),
        record("null icon", QIcon(), Equal<QIcon>(sameIcon)),
        record("transform", QTransform(1, 2, 3, 4, 5, 6, 7, 8, 9)),
        record("variant map", parameters),
        record("variant hash", QVariant(hash)),
    };
}

constexpr int GoldenRecordCount = 20;

TEST(KValueReaderTest, GoldenRecordTableIsComplete)
{
    EXPECT_EQ(goldenRecords().size(), GoldenRecordCount);
}

class GoldenRecordTest : public testing::TestWithParam<int>
{
};

// Undamaged records read as Qt reads them, to the same byte.
TEST_P(GoldenRecordTest, ReadsAsQtDoes)
{
    const Record r = goldenRecords().at(GetParam());
    SCOPED_TRACE(r.name);
    qint64 consumed = 0;
    EXPECT_EQ(r.check(r.bytes + QByteArray("tail"), false, &consumed), QDataStream::Ok);
    EXPECT_EQ(consumed, r.bytes.size());
}

// Every byte of every record changed to a few values: the reader never
// crashes (run under ASan) and a failed read leaves the default value.
TEST_P(GoldenRecordTest, SurvivesEveryChangedByte)
{
    const Record r = goldenRecords().at(GetParam());
    SCOPED_TRACE(r.name);
    int failures = 0;
    for (int position = 0; position < r.bytes.size(); ++position) {
        const char original = r.bytes.at(position);
        for (char value : {char(0x00), char(0xff), char(0x7f), char(0x80), char(original ^ 0x01)}) {
            if (value == original)
                continue;
            QByteArray damaged = r.bytes;
            damaged[position] = value;
            if (r.check(damaged, true, nullptr) != QDataStream::Ok)
                ++failures;
        }
    }
    // Damage is noticed somewhere in every record.
    EXPECT_GT(failures, 0);
}

// Every record cut short fails and leaves the default value.
TEST_P(GoldenRecordTest, FailsWhenCutShort)
{
    const Record r = goldenRecords().at(GetParam());
    SCOPED_TRACE(r.name);
    for (int size = 0; size < r.bytes.size() - r.optionalTail; ++size)
        EXPECT_NE(r.check(r.bytes.left(size), true, nullptr), QDataStream::Ok) << size;
}

INSTANTIATE_TEST_SUITE_P(QtValues, GoldenRecordTest, testing::Range(0, GoldenRecordCount));

QByteArray withInt(QByteArray bytes, int offset, quint32 value)
{
    qToBigEndian(value, bytes.data() + offset);
    return bytes;
}

// Offset of the stop count in Qt's form of a gradient brush: style, colour,
// type, spread, coordinate and interpolation modes.
constexpr int GradientStopCountOffset = 1 + 11 + 4 * 4;
// Offset of the dash count in Qt's form of a pen with a plain brush: styles,
// cosmetic flag, width, the brush (style, colour, transform), miter limit.
constexpr int DashCountOffset = 2 + 1 + 8 + (1 + 11 + 9 * 8) + 8;

TEST(KValueReaderTest, HugeCountsFailWithoutAllocating)
{
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    const QByteArray brushForm = qtForm(QBrush(gradient));
    ASSERT_EQ(qFromBigEndian<quint32>(brushForm.constData() + GradientStopCountOffset), 2u);

    QPen pen(QBrush(Qt::red), 1, Qt::CustomDashLine);
    pen.setDashPattern({1, 2});
    const QByteArray penForm = qtForm(pen);
    ASSERT_EQ(qFromBigEndian<quint32>(penForm.constData() + DashCountOffset), 2u);

    QPainterPath path;
    path.lineTo(1, 1);
    QVariantList list{1, 2};

    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::function<bool(QDataStream &)> readsDefault;
    };
    auto readsDefault = [](auto defaultValue) {
        return [defaultValue](QDataStream &stream) {
            decltype(defaultValue) value;
            KValueReader::read(stream, value);
            return value == decltype(defaultValue)();
        };
    };
    const Case cases[] = {
        {"gradient stop count", withInt(brushForm, GradientStopCountOffset, 0x7f000002), readsDefault(QBrush())},
        {"negative stop count", withInt(brushForm, GradientStopCountOffset, 0xffffffff), readsDefault(QBrush())},
        {"dash count", withInt(penForm, DashCountOffset, 0x7f000002), readsDefault(QPen())},
        {"path element count", withInt(qtForm(path), 0, 0x7f000002), readsDefault(QPainterPath())},
        {"variant list count", withInt(qtForm(QVariant(list)), 5, 0x7f000002), readsDefault(QVariant())},
        {"string list count", withInt(qtForm(QVariant(QStringList{"a"})), 5, 0x40000000), readsDefault(QVariant())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDataStream stream(c.bytes);
        stream.setVersion(QDataStream::Qt_4_8);
        EXPECT_TRUE(c.readsDefault(stream));
        EXPECT_EQ(stream.status(), QDataStream::ReadCorruptData);
    }
}

// Forms Qt reads without complaint but that no writer makes and that would
// misplace painting or index past a path's data.
TEST(KValueReaderTest, RefusesValuesOutOfRange)
{
    QPainterPath curve;
    curve.cubicTo(1, 1, 2, 2, 3, 3);
    QByteArray curveWithoutData = qtForm(curve);
    // The first curve data element turned into a line.
    qToBigEndian(quint32(QPainterPath::LineToElement), curveWithoutData.data() + 4 + 2 * 20);
    QByteArray subpathPastEnd = withInt(qtForm(curve), 4 + 4 * 20, 9);

    QLinearGradient oneStop(0, 0, 1, 1);
    oneStop.setColorAt(0.5, Qt::red);
    QByteArray nanStop = qtForm(QBrush(oneStop));
    qToBigEndian(std::numeric_limits<double>::quiet_NaN(), nanStop.data() + GradientStopCountOffset + 4);

    QByteArray unknownStyle = qtForm(QBrush(Qt::red));
    unknownStyle[0] = char(200);
    QByteArray unknownColorSpec = qtForm(QBrush(Qt::red));
    unknownColorSpec[1] = char(9);
    QFont hugeFont(QStringLiteral("X"));
    hugeFont.setPixelSize(20);
    // The pixel size follows the family (one character) and the point size.
    const QByteArray hugeFontForm = withInt(qtForm(hugeFont), 4 + 2 + 8, 0x7fffffff);
    QByteArray unknownIconEngine = qtForm(QStringLiteral("svg"));

    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::function<void(QDataStream &)> read;
    };
    auto reader = [](auto value) {
        return [value](QDataStream &stream) mutable { KValueReader::read(stream, value); };
    };
    const Case cases[] = {
        {"curve without its data", curveWithoutData, reader(QPainterPath())},
        {"subpath start past the end", subpathPastEnd, reader(QPainterPath())},
        {"stop at NaN", nanStop, reader(QBrush())},
        {"unknown brush style", unknownStyle, reader(QBrush())},
        {"unknown colour spec", unknownColorSpec, reader(QBrush())},
        {"huge font", hugeFontForm, reader(QFont())},
        {"icon engine other than pixmaps", unknownIconEngine, reader(QIcon())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDataStream stream(c.bytes);
        stream.setVersion(QDataStream::Qt_4_8);
        c.read(stream);
        EXPECT_EQ(stream.status(), QDataStream::ReadCorruptData);
    }
}

TEST(KValueReaderTest, VariantNestingIsBounded)
{
    QVariant nested = 1;
    for (int i = 0; i < 100; ++i)
        nested = QVariantList{nested};
    QDataStream stream(qtForm(nested));
    stream.setVersion(QDataStream::Qt_4_8);
    QVariant read;
    KValueReader::read(stream, read);
    EXPECT_EQ(stream.status(), QDataStream::ReadCorruptData);
    EXPECT_FALSE(read.isValid());
}

// Types whose Qt reader trusts a count from the bytes are refused inside a variant.
TEST(KValueReaderTest, VariantRefusesTypesWithUnboundedReaders)
{
    QDataStream stream(qtForm(QVariant(QPolygon(QVector<QPoint>{QPoint(1, 2)}))));
    stream.setVersion(QDataStream::Qt_4_8);
    QVariant read = 5;
    KValueReader::read(stream, read);
    EXPECT_EQ(stream.status(), QDataStream::ReadCorruptData);
    EXPECT_FALSE(read.isValid());
}

// Files the panel writes for itself use a Qt 5 stream version: their plain
// values and containers read as Qt reads them, a count past the data fails,
// and the painting types, whose readers take the Qt 4 forms, fail.
TEST(KValueReaderTest, VariantsOfAQt5Stream)
{
    const auto qt5Form = [](const QVariant &value) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        stream << value;
        return bytes;
    };
    const QVariant plain[] = {
        QVariant(),
        QVariant(QVariant::ByteArray),
        7,
        QStringLiteral("Slow"),
        QByteArray::fromHex("000a"),
        2.5,
        QDateTime(QDate(2026, 12, 31), QTime(23, 59), Qt::UTC),
        QVariantList{1, QStringLiteral("a"), QVariant()},
        QStringList{QStringLiteral("x"), QStringLiteral("y")},
        QVariantMap{{QStringLiteral("k"), 3}},
    };
    for (const QVariant &value : plain) {
        SCOPED_TRACE(value.typeName() ? value.typeName() : "invalid");
        QDataStream stream(qt5Form(value));
        stream.setVersion(QDataStream::Qt_5_15);
        QVariant read = 99;
        KValueReader::read(stream, read);
        EXPECT_EQ(stream.status(), QDataStream::Ok);
        EXPECT_TRUE(stream.atEnd());
        EXPECT_EQ(read, value);
        EXPECT_EQ(read.isNull(), value.isNull());
    }

    QByteArray longList = qt5Form(QVariantList{1});
    longList[5] = '\x7f';
    const QByteArray refused[] = {qt5Form(QColor(Qt::red)), qt5Form(QVariant::fromValue(QPen(Qt::red))), longList};
    for (const QByteArray &bytes : refused) {
        SCOPED_TRACE(bytes.toHex().constData());
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_5_15);
        QVariant read = 5;
        KValueReader::read(stream, read);
        EXPECT_EQ(stream.status(), QDataStream::ReadCorruptData);
        EXPECT_FALSE(read.isValid());
    }
}

// The maps of action parameters: a damaged value empties the map and keeps
// an earlier failure, as Qt's map reader does.
TEST(KValueReaderTest, MapOfVariantMaps)
{
    using Items = QMap<QString, QVariantMap>;
    const Items items{{QStringLiteral("a"), {{QStringLiteral("pen"), QVariant::fromValue(QPen(QBrush(Qt::red), 2))}}},
                      {QStringLiteral("b"), {{QStringLiteral("n"), 2}}}};
    const QByteArray bytes = qtForm(items);
    {
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_4_8);
        Items read;
        KValueReader::read(stream, read);
        EXPECT_EQ(stream.status(), QDataStream::Ok);
        EXPECT_EQ(read, items);
    }
    {
        QDataStream stream(bytes.left(bytes.size() - 3));
        stream.setVersion(QDataStream::Qt_4_8);
        Items read = items;
        KValueReader::read(stream, read);
        EXPECT_NE(stream.status(), QDataStream::Ok);
        EXPECT_TRUE(read.isEmpty());
    }
}

// The project stream reads Qt values through the bounded readers: the
// damaged pen of a stream fails it and leaves a default pen.
TEST(KValueReaderTest, ProjectStreamPenWithDamagedDashCount)
{
    QPen pen(QBrush(Qt::red), 1, Qt::CustomDashLine);
    pen.setDashPattern({1, 2});
    QByteArray bytes = written(pen);
    // The split form: the pen (without its brush) follows the stream head.
    const int dashCount = versionHead().size() + DashCountOffset;
    ASSERT_EQ(qFromBigEndian<quint32>(bytes.constData() + dashCount), 2u);
    bytes = withInt(bytes, dashCount, 0x7f000002);
    QPen read(Qt::blue);
    EXPECT_EQ(readInto(bytes, read), QDataStream::ReadCorruptData);
    EXPECT_EQ(read, QPen());
}

} // namespace

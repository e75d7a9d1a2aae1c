#include "kvaluereader.h"

#include "boundedimage.h"

#include <QBitmap>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QStringList>
#include <QTransform>
#include <QVariant>
#include <QtEndian>

#include <cmath>
#include <initializer_list>

namespace KValueReader {

namespace {

// Sizes on the stream, for bounding counts.
constexpr int ColorSize = 11;
constexpr int DoubleSize = 8;
constexpr int GradientStopSize = DoubleSize + ColorSize;
constexpr int PathElementSize = 4 + 2 * DoubleSize;
// A null picture, an empty file name, a size, a mode and a state.
constexpr int IconEntryMinimumSize = 4 + 4 + 8 + 4 + 4;
// A type and the null flag.
constexpr int VariantMinimumSize = 5;

// Variants hold lists and maps of variants; a forged nesting must not run
// the reader out of stack.
constexpr int MaxVariantDepth = 64;

// Fonts beyond this many points or pixels are damage, not design: the font
// engine would try to render glyphs of that size.
constexpr double MaxFontSize = 4096;

constexpr int PaletteRolesAtThisVersion = QPalette::ToolTipText + 1;

// Marks a damaged value; a shortage the stream found itself stays as it is.
void fail(QDataStream &stream)
{
    if (stream.status() == QDataStream::Ok)
        stream.setStatus(QDataStream::ReadCorruptData);
}

// The value read while the stream is good, else the default.
template<typename T>
void deliver(const QDataStream &stream, T &target, const T &read)
{
    target = stream.status() == QDataStream::Ok ? read : T();
}

bool finite(std::initializer_list<double> values)
{
    for (double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

bool finitePoint(const QPointF &point)
{
    return finite({point.x(), point.y()});
}

template<typename T>
bool oneOf(T value, std::initializer_list<T> allowed)
{
    for (T candidate : allowed) {
        if (value == candidate)
            return true;
    }
    return false;
}

QGradientStops readGradientStops(QDataStream &stream)
{
    quint32 count = 0;
    stream >> count;
    if (!countFits(stream, count, GradientStopSize)) {
        fail(stream);
        return {};
    }
    QGradientStops stops;
    stops.reserve(int(count));
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        double position = 0;
        QColor color;
        stream >> position;
        read(stream, color);
        // Qt drops a stop outside 0..1 and keeps one at NaN; no writer makes either.
        if (!(position >= 0 && position <= 1))
            fail(stream);
        stops.append({position, color});
    }
    return stops;
}

// The gradient part of Qt's brush form: type, spread, coordinate and
// interpolation modes, stops, then the geometry of the type.
QBrush readGradientBrush(QDataStream &stream)
{
    qint32 type = 0;
    qint32 spread = 0;
    qint32 coordinateMode = 0;
    qint32 interpolationMode = 0;
    stream >> type >> spread >> coordinateMode >> interpolationMode;
    if (!oneOf(type, {qint32(QGradient::LinearGradient), qint32(QGradient::RadialGradient),
                      qint32(QGradient::ConicalGradient)})
        || spread < QGradient::PadSpread || spread > QGradient::RepeatSpread
        || coordinateMode < QGradient::LogicalMode || coordinateMode > QGradient::ObjectMode
        || interpolationMode < QGradient::ColorInterpolation
        || interpolationMode > QGradient::ComponentInterpolation) {
        fail(stream);
        return {};
    }
    const QGradientStops stops = readGradientStops(stream);
    if (stream.status() != QDataStream::Ok)
        return {};

    auto finish = [&](QGradient &gradient, bool geometryFinite) {
        if (!geometryFinite) {
            fail(stream);
            return QBrush();
        }
        gradient.setStops(stops);
        gradient.setSpread(QGradient::Spread(spread));
        gradient.setCoordinateMode(QGradient::CoordinateMode(coordinateMode));
        gradient.setInterpolationMode(QGradient::InterpolationMode(interpolationMode));
        return QBrush(gradient);
    };
    if (type == QGradient::LinearGradient) {
        QPointF start;
        QPointF finalStop;
        stream >> start >> finalStop;
        QLinearGradient linear(start, finalStop);
        return finish(linear, finitePoint(start) && finitePoint(finalStop));
    }
    if (type == QGradient::RadialGradient) {
        QPointF center;
        QPointF focalPoint;
        double radius = 0;
        stream >> center >> focalPoint >> radius;
        QRadialGradient radial(center, radius, focalPoint);
        return finish(radial, finitePoint(center) && finitePoint(focalPoint) && finite({radius}));
    }
    QPointF center;
    double angle = 0;
    stream >> center >> angle;
    QConicalGradient conical(center, angle);
    return finish(conical, finitePoint(center) && finite({angle}));
}

// A variant's type as Qt 5 numbers it; the stream carries Qt 4 numbers.
int typeFromQt4(quint32 type)
{
    constexpr quint32 Qt4UserType = 127;
    constexpr quint32 Qt4FirstExtendedCoreType = 128;
    constexpr quint32 Qt4SizePolicy = 75;
    constexpr quint32 Qt4LastGuiType = 86;
    if (type == Qt4UserType)
        return QMetaType::User;
    if (type >= Qt4FirstExtendedCoreType)
        return int(type - 97);
    if (type == Qt4SizePolicy)
        return QMetaType::QSizePolicy;
    if (type > Qt4SizePolicy && type <= Qt4LastGuiType)
        return int(type - 1);
    return int(type);
}

// Types whose Qt readers take a fixed size or read in bounded chunks.
bool hasBoundedQtReader(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QSizePolicy:
        return true;
    default:
        // A type of this system reads through the operator it registered.
        return type >= QMetaType::User && QMetaType::isRegistered(type);
    }
}

// The types this reader reads in their Qt 4 forms only.
bool hasQt4OnlyReader(int type)
{
    switch (type) {
    case QMetaType::QColor:
    case QMetaType::QBrush:
    case QMetaType::QPen:
    case QMetaType::QPalette:
    case QMetaType::QFont:
    case QMetaType::QPixmap:
    case QMetaType::QImage:
    case QMetaType::QIcon:
    case QMetaType::QTransform:
        return true;
    default:
        return false;
    }
}

template<typename T>
QVariant readAs(QDataStream &stream)
{
    T value;
    read(stream, value);
    return QVariant::fromValue(value);
}

void readVariant(QDataStream &stream, QVariant &variant, int depth);

// A list in Qt's form: a count that must fit the data left, then the elements.
template<typename T, typename ReadElement>
QList<T> readList(QDataStream &stream, int minimumElementSize, ReadElement readElement)
{
    quint32 count = 0;
    stream >> count;
    if (!countFits(stream, count, minimumElementSize)) {
        fail(stream);
        return {};
    }
    QList<T> list;
    list.reserve(int(count));
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i)
        list.append(readElement());
    return list;
}

// Maps and hashes of variants inside a variant, in Qt's form.
template<typename Container>
Container readVariantMap(QDataStream &stream, int depth)
{
    quint32 count = 0;
    stream >> count;
    if (!countFits(stream, count, 4 + VariantMinimumSize)) {
        fail(stream);
        return {};
    }
    Container map;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        QVariant value;
        stream >> key;
        readVariant(stream, value, depth);
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        map.insertMulti(key, value);
        QT_WARNING_POP
    }
    return map;
}

// The value of a known type, or an invalid variant (and a failed stream) for
// a type this reader does not take.
QVariant readVariantValue(QDataStream &stream, int type, int depth)
{
    switch (type) {
    case QMetaType::QColor:
        return readAs<QColor>(stream);
    case QMetaType::QBrush:
        return readAs<QBrush>(stream);
    case QMetaType::QPen:
        return readAs<QPen>(stream);
    case QMetaType::QPalette:
        return readAs<QPalette>(stream);
    case QMetaType::QFont:
        return readAs<QFont>(stream);
    case QMetaType::QPixmap:
        return readAs<QPixmap>(stream);
    case QMetaType::QImage:
        return readAs<QImage>(stream);
    case QMetaType::QIcon:
        return readAs<QIcon>(stream);
    case QMetaType::QTransform:
        return readAs<QTransform>(stream);
    case QMetaType::QStringList:
        return QStringList(readList<QString>(stream, 4, [&] {
            QString text;
            stream >> text;
            return text;
        }));
    case QMetaType::QVariantList:
        return readList<QVariant>(stream, VariantMinimumSize, [&] {
            QVariant value;
            readVariant(stream, value, depth + 1);
            return value;
        });
    case QMetaType::QVariantMap:
        return readVariantMap<QVariantMap>(stream, depth + 1);
    case QMetaType::QVariantHash:
        return readVariantMap<QVariantHash>(stream, depth + 1);
    default:
        break;
    }
    if (!hasBoundedQtReader(type)) {
        fail(stream);
        return {};
    }
    QVariant value(type, nullptr);
    if (!QMetaType::load(stream, type, value.data()))
        fail(stream);
    return value;
}

void readVariant(QDataStream &stream, QVariant &variant, int depth)
{
    if (depth > MaxVariantDepth) {
        fail(stream);
        variant = QVariant();
        return;
    }
    quint32 streamedType = 0;
    qint8 isNull = 0;
    stream >> streamedType >> isNull;
    const bool qt4Form = stream.version() < QDataStream::Qt_5_0;
    int type = qt4Form ? typeFromQt4(streamedType) : int(streamedType);
    // The readers of the picture and painting types read their Qt 4 forms.
    if (!qt4Form && hasQt4OnlyReader(type))
        fail(stream);
    if (type == QMetaType::User) {
        QByteArray name;
        stream >> name;
        type = QMetaType::type(name.constData());
        if (type == QMetaType::UnknownType)
            fail(stream);
    }
    if (stream.status() != QDataStream::Ok) {
        variant = QVariant();
        return;
    }
    if (type == QMetaType::UnknownType) {
        // An invalid variant still carries an empty text in the Qt 4 form.
        if (qt4Form) {
            QString placeholder;
            stream >> placeholder;
        }
        variant = QVariant();
        return;
    }
    const QVariant value = readVariantValue(stream, type, depth);
    if (stream.status() != QDataStream::Ok)
        variant = QVariant();
    else if (isNull && type < QMetaType::User)
        variant = QVariant(QVariant::Type(type));
    else
        variant = value;
}

// The PNG that follows a picture's null marker, decoded by the PNG reader
// alone, as Qt's writer made it.
QImage readPng(QDataStream &stream)
{
    QImageReader reader(stream.device(), "png");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return BoundedImage::read(reader);
}

} // namespace

bool countFits(const QDataStream &stream, quint32 count, int minimumSize)
{
    const QIODevice *device = stream.device();
    const qint64 left = device ? device->bytesAvailable() : 0;
    return qint64(count) * minimumSize <= left;
}

void read(QDataStream &stream, QColor &color)
{
    // The colour model is checked before Qt stores it: a Qt 4 stream knows none after HSL.
    char record[ColorSize];
    if (stream.readRawData(record, ColorSize) != ColorSize) {
        stream.setStatus(QDataStream::ReadPastEnd);
        color = QColor();
        return;
    }
    const auto spec = qint8(record[0]);
    if (spec < QColor::Invalid || spec > QColor::Hsl) {
        fail(stream);
        color = QColor();
        return;
    }
    QDataStream qtReader(QByteArray::fromRawData(record, ColorSize));
    qtReader.setVersion(stream.version());
    qtReader >> color;
}

void read(QDataStream &stream, QTransform &transform)
{
    QTransform read;
    stream >> read;
    if (!finite({read.m11(), read.m12(), read.m13(), read.m21(), read.m22(), read.m23(), read.m31(), read.m32(),
                 read.m33()}))
        fail(stream);
    deliver(stream, transform, read);
}

void read(QDataStream &stream, QBrush &brush)
{
    quint8 style = 0;
    QColor color;
    stream >> style;
    read(stream, color);
    QBrush read(color);
    if (style == Qt::TexturePattern) {
        QPixmap texture;
        KValueReader::read(stream, texture);
        read.setTexture(texture);
    } else if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
               || style == Qt::ConicalGradientPattern) {
        read = readGradientBrush(stream);
    } else if (style < Qt::TexturePattern) {
        read = QBrush(color, Qt::BrushStyle(style));
    } else {
        fail(stream);
    }
    QTransform transform;
    KValueReader::read(stream, transform);
    read.setTransform(transform);
    deliver(stream, brush, read);
}

void read(QDataStream &stream, QPen &pen)
{
    quint16 styles = 0;
    bool cosmetic = false;
    double width = 0;
    QBrush brush;
    double miterLimit = 0;
    stream >> styles >> cosmetic >> width;
    read(stream, brush);
    stream >> miterLimit;
    quint32 dashCount = 0;
    stream >> dashCount;
    if (!countFits(stream, dashCount, DoubleSize)) {
        fail(stream);
        pen = QPen();
        return;
    }
    QVector<qreal> dashes;
    dashes.reserve(int(dashCount));
    bool dashesFinite = true;
    for (quint32 i = 0; i < dashCount; ++i) {
        double dash = 0;
        stream >> dash;
        dashesFinite = dashesFinite && std::isfinite(dash) && dash >= 0;
        dashes.append(dash);
    }
    double dashOffset = 0;
    stream >> dashOffset;

    const auto style = Qt::PenStyle(styles & Qt::MPenStyle);
    const auto cap = Qt::PenCapStyle(styles & Qt::MPenCapStyle);
    const auto join = Qt::PenJoinStyle(styles & Qt::MPenJoinStyle);
    const bool custom = style == Qt::CustomDashLine;
    if (style > Qt::CustomDashLine || !oneOf(cap, {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap})
        || !oneOf(join, {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin, Qt::SvgMiterJoin})
        || !(width >= 0) || !finite({width, miterLimit, dashOffset}) || !dashesFinite
        // Qt's writer gives a custom pattern in pairs of dash and gap.
        || (custom && (dashes.isEmpty() || dashes.size() % 2 != 0))) {
        fail(stream);
    }

    QPen read(brush, width, style, cap, join);
    read.setCosmetic(cosmetic);
    read.setMiterLimit(miterLimit);
    // Other styles carry the pattern they imply, which the pen derives itself.
    if (custom && stream.status() == QDataStream::Ok) {
        read.setDashPattern(dashes);
        read.setDashOffset(dashOffset);
    }
    deliver(stream, pen, read);
}

void read(QDataStream &stream, QPalette &palette)
{
    // Qt's reader changes only the roles on the stream and keeps the others.
    QPalette read = palette;
    for (int group = 0; group < QPalette::NColorGroups && stream.status() == QDataStream::Ok; ++group) {
        for (int role = 0; role < PaletteRolesAtThisVersion; ++role) {
            QBrush brush;
            KValueReader::read(stream, brush);
            read.setBrush(QPalette::ColorGroup(group), QPalette::ColorRole(role), brush);
        }
    }
    deliver(stream, palette, read);
}

void read(QDataStream &stream, QFont &font)
{
    QFont read;
    stream >> read;
    const double pointSize = read.pointSizeF();
    const int pixelSize = read.pixelSize();
    // One of the two sizes is set, the other is -1.
    const bool pointSizeSound = pointSize == -1 || (pointSize > 0 && pointSize <= MaxFontSize);
    const bool pixelSizeSound = pixelSize == -1 || (pixelSize > 0 && pixelSize <= MaxFontSize);
    if (!pointSizeSound || !pixelSizeSound)
        fail(stream);
    deliver(stream, font, read);
}

void read(QDataStream &stream, QPainterPath &path)
{
    // The whole record is checked first; Qt's reader then reads the checked
    // bytes, so that the path is exactly the one Qt would build.
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count == 0) {
        path = QPainterPath();
        return;
    }
    if (count < 0 || !countFits(stream, quint32(count), PathElementSize)) {
        fail(stream);
        path = QPainterPath();
        return;
    }
    QByteArray record(4 + count * PathElementSize + 8, Qt::Uninitialized);
    qToBigEndian(count, record.data());
    if (stream.readRawData(record.data() + 4, record.size() - 4) != record.size() - 4) {
        stream.setStatus(QDataStream::ReadPastEnd);
        path = QPainterPath();
        return;
    }

    QDataStream check(record);
    check.setVersion(stream.version());
    check.skipRawData(4);
    // Curve data come in pairs right after a curve; a path starts with a move.
    int curveDataExpected = 0;
    bool sound = true;
    QVector<qint32> types;
    types.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        qint32 type = 0;
        double x = 0;
        double y = 0;
        check >> type >> x >> y;
        types.append(type);
        const bool isCurveData = type == QPainterPath::CurveToDataElement;
        sound = sound && finite({x, y}) && type >= QPainterPath::MoveToElement
            && type <= QPainterPath::CurveToDataElement && (i > 0 || type == QPainterPath::MoveToElement)
            && isCurveData == (curveDataExpected > 0);
        curveDataExpected = type == QPainterPath::CurveToElement ? 2 : qMax(0, curveDataExpected - 1);
    }
    qint32 subpathStart = 0;
    qint32 fillRule = 0;
    check >> subpathStart >> fillRule;
    sound = sound && curveDataExpected == 0 && subpathStart >= 0 && subpathStart < count
        && types.at(subpathStart) == QPainterPath::MoveToElement
        && (fillRule == Qt::OddEvenFill || fillRule == Qt::WindingFill);
    if (!sound) {
        fail(stream);
        path = QPainterPath();
        return;
    }
    QDataStream qtReader(record);
    qtReader.setVersion(stream.version());
    QPainterPath read;
    qtReader >> read;
    path = read;
}

void read(QDataStream &stream, QImage &image)
{
    qint32 notNull = 0;
    stream >> notNull;
    if (stream.status() != QDataStream::Ok || !notNull) {
        image = QImage();
        return;
    }
    const QImage read = readPng(stream);
    if (read.isNull())
        stream.setStatus(QDataStream::ReadPastEnd);
    deliver(stream, image, read);
}

void read(QDataStream &stream, QPixmap &pixmap)
{
    QImage image;
    read(stream, image);
    if (image.isNull())
        pixmap = QPixmap();
    else if (image.depth() == 1)
        pixmap = QBitmap::fromImage(image);
    else
        pixmap = QPixmap::fromImage(image);
}

void read(QDataStream &stream, QIcon &icon)
{
    QString engine;
    stream >> engine;
    QIcon read;
    if (engine == QLatin1String("QPixmapIconEngine")) {
        qint32 count = 0;
        stream >> count;
        if (count < 0 || !countFits(stream, quint32(count), IconEntryMinimumSize))
            fail(stream);
        for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            QPixmap pixmap;
            QString fileName;
            QSize size;
            quint32 mode = 0;
            quint32 state = 0;
            KValueReader::read(stream, pixmap);
            stream >> fileName >> size >> mode >> state;
            if (mode > QIcon::Selected || state > QIcon::Off) {
                fail(stream);
                break;
            }
            // An entry not yet loaded from its file when written comes back as the file.
            if (pixmap.isNull())
                read.addFile(fileName, size, QIcon::Mode(mode), QIcon::State(state));
            else
                read.addPixmap(pixmap, QIcon::Mode(mode), QIcon::State(state));
        }
    } else if (!engine.isEmpty()) {
        fail(stream);
    }
    deliver(stream, icon, read);
}

void read(QDataStream &stream, QVariant &variant)
{
    readVariant(stream, variant, 0);
}

} // namespace KValueReader

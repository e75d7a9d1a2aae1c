/*
 * Writes and reads project records through a QDataStream whose leading int is the version kept in
 * m_version. The operators compare m_version with the thresholds below to choose between Qt's own
 * form and a pooled one, where a flag byte tells whether an ImageCollection index or the item
 * itself follows. A versioned reader must branch at the same version as its writer, or the fields
 * after it are read from the wrong offset. Items sent to m_stream directly bypass the pooled
 * forms; items sent through *this take them. Failed reads show up in status(), not in a return
 * value.
 */
#include "kdatastream.h"

#include "imagecollection.h"
#include "kicon.h"
#include "kvaluereader.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QIODevice>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTime>
#include <QTransform>

// The extern declaration in the header gives this const external linkage; on its own it would be
// local to this source file.
const int default_kversion = 95;

namespace {

// Versions at which the forms of this stream changed.
constexpr int PooledPicturesVersion = 1;
// Bare icons have three forms: Qt's at version 0, the pixmap list at 1 to 8, a pool index from 9
// on.
constexpr int PooledIconsVersion = 9;
// Applies to the icon inside a KIcon only. At version 15 a bare QIcon is pooled, yet the one
// inside a KIcon is still in Qt's form.
constexpr int KIconStreamFormVersion = 20;

// The writer walks these arrays twice, once to count and once to write, and their order is the
// order of the records in the list.
constexpr QIcon::Mode IconModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
constexpr QIcon::State IconStates[] = {QIcon::On, QIcon::Off};

// Flag byte in front of a pooled item: an index follows, or the item inline.
constexpr signed char Inline = 0;
constexpr signed char Pooled = 1;

// Writes the pool index of an item, or the item in Qt's form when the pool
// gives none (blocked pool or null item).
template<typename T, typename IndexOf>
void writePooled(KDataStream &s, const T &item, IndexOf indexOf)
{
    // indexOf works on a copy, so the inline branch writes the caller's item untouched.
    T copy = item;
    const int index = indexOf(copy);
    if (index == -1) {
        // The item goes to the inner QDataStream: sending it to s would pick the pooled operator
        // again and recurse without end.
        s << Inline;
        *s.stream() << item;
    } else {
        // One flag byte and a 4-byte big-endian index: index 7 becomes 01 00 00 00 07.
        s << Pooled << index;
    }
}

// The inline item of a pooled form. A byte array's Qt reader reads in
// bounded chunks; pictures and icons take the bounded readers.
void readInline(QDataStream &s, QByteArray &data)
{
    // Being no template, this overload is preferred for QByteArray, so importBigArray() does not
    // go through KValueReader.
    s >> data;
}

template<typename T>
void readInline(QDataStream &s, T &item)
{
    KValueReader::read(s, item);
}

template<typename T, typename ItemOf>
void readPooled(KDataStream &s, T &item, ItemOf itemOf)
{
    signed char flag = Inline;
    s >> flag;
    // Any nonzero flag counts as pooled, not just 1.
    if (flag != Inline) {
        int index = 0;
        s >> index;
        item = itemOf(index);
    } else {
        readInline(*s.stream(), item);
    }
}

} // namespace

KDataStream::KDataStream()
    : m_version(default_kversion)
{
    m_stream.setVersion(QDataStream::Qt_4_8);
}

KDataStream::KDataStream(const QByteArray &data)
    : m_version(default_kversion)
    , m_stream(data)
{
    m_stream.setVersion(QDataStream::Qt_4_8);
    // With fewer than 4 bytes the read sets m_version to 0 and the status to ReadPastEnd, so the
    // default of 95 does not survive an empty array.
    m_stream >> m_version;
}

KDataStream::KDataStream(QByteArray *data, Mode mode)
    : m_version(default_kversion)
    , m_stream(data, QIODevice::ReadWrite)
{
    m_stream.setVersion(QDataStream::Qt_4_8);
    // Writing stamps the default version at once. A later setKVersion() changes the forms that are
    // written but not this stamp.
    if (mode == Write)
        m_stream << m_version;
    else
        m_stream >> m_version;
}

KDataStream::KDataStream(QIODevice *device, Mode mode)
    : m_version(default_kversion)
    , m_stream(device)
{
    m_stream.setVersion(QDataStream::Qt_4_8);
    if (mode == Write)
        m_stream << m_version;
    else
        m_stream >> m_version;
}

int KDataStream::applicationKVersion()
{
    return default_kversion;
}

qint64 KDataStream::bytesLeft() const
{
    // Without a device the answer is 0, which makes boundedReserve() reserve nothing.
    const QIODevice *device = m_stream.device();
    return device ? qMax<qint64>(0, device->bytesAvailable()) : 0;
}

KDataStream &KDataStream::importBigArray(QByteArray &data)
{
    readPooled(*this, data, &ImageCollection::getIndexedByteArray);
    return *this;
}

KDataStream &KDataStream::exportBigArray(const QByteArray &data)
{
    writePooled(*this, data, &ImageCollection::getByteArrayIndex);
    return *this;
}

// Plain forms: exactly Qt's. Types whose Qt reader trusts counts or enums
// from the bytes read through the bounded readers instead.
#define KDATASTREAM_PLAIN_READ(Type) \
    KDataStream &KDataStream::operator>>(Type &value) \
    { \
        m_stream >> value; \
        return *this; \
    }
#define KDATASTREAM_BOUNDED_READ(Type) \
    KDataStream &KDataStream::operator>>(Type &value) \
    { \
        KValueReader::read(m_stream, value); \
        return *this; \
    }
// Type is the whole parameter type, so the list below decides between value and const reference.
#define KDATASTREAM_PLAIN_WRITE(Type) \
    KDataStream &KDataStream::operator<<(Type value) \
    { \
        m_stream << value; \
        return *this; \
    }

// The char * reader returns a buffer that QDataStream allocated with new[]; the caller must free
// it with delete[].
KDATASTREAM_PLAIN_READ(short)
KDATASTREAM_PLAIN_READ(int)
KDATASTREAM_PLAIN_READ(long long)
KDATASTREAM_PLAIN_READ(bool)
KDATASTREAM_PLAIN_READ(float)
KDATASTREAM_PLAIN_READ(double)
KDATASTREAM_PLAIN_READ(char *)
KDATASTREAM_PLAIN_READ(QString)
KDATASTREAM_PLAIN_READ(QPoint)
KDATASTREAM_PLAIN_READ(QPointF)
KDATASTREAM_PLAIN_READ(QSize)
KDATASTREAM_PLAIN_READ(QRect)
KDATASTREAM_PLAIN_READ(QByteArray)
KDATASTREAM_PLAIN_READ(QTime)
KDATASTREAM_BOUNDED_READ(QColor)
KDATASTREAM_BOUNDED_READ(QTransform)
KDATASTREAM_BOUNDED_READ(QVariant)
KDATASTREAM_BOUNDED_READ(QPalette)
KDATASTREAM_BOUNDED_READ(QPainterPath)
KDATASTREAM_BOUNDED_READ(QFont)

KDATASTREAM_PLAIN_WRITE(short)
KDATASTREAM_PLAIN_WRITE(int)
KDATASTREAM_PLAIN_WRITE(long long)
KDATASTREAM_PLAIN_WRITE(bool)
KDATASTREAM_PLAIN_WRITE(float)
KDATASTREAM_PLAIN_WRITE(double)
KDATASTREAM_PLAIN_WRITE(const char *)
KDATASTREAM_PLAIN_WRITE(const QColor &)
KDATASTREAM_PLAIN_WRITE(const QTransform &)
KDATASTREAM_PLAIN_WRITE(const QString &)
KDATASTREAM_PLAIN_WRITE(const QPoint &)
KDATASTREAM_PLAIN_WRITE(const QPointF &)
KDATASTREAM_PLAIN_WRITE(const QSize &)
KDATASTREAM_PLAIN_WRITE(const QRect &)
KDATASTREAM_PLAIN_WRITE(const QPalette &)
KDATASTREAM_PLAIN_WRITE(const QByteArray &)
KDATASTREAM_PLAIN_WRITE(const QPainterPath &)
KDATASTREAM_PLAIN_WRITE(const QFont &)
KDATASTREAM_PLAIN_WRITE(const QTime &)

#undef KDATASTREAM_PLAIN_READ
#undef KDATASTREAM_BOUNDED_READ
#undef KDATASTREAM_PLAIN_WRITE

// QDataStream has signed char only as qint8.
KDataStream &KDataStream::operator>>(signed char &value)
{
    qint8 byte = 0;
    m_stream >> byte;
    value = byte;
    return *this;
}

KDataStream &KDataStream::operator<<(signed char value)
{
    m_stream << qint8(value);
    return *this;
}

// A pen goes without its paint, then its brush in Qt's form: a texture inside
// a pen travels inline.
KDataStream &KDataStream::operator>>(QPen &pen)
{
    if (m_version < PooledPicturesVersion) {
        KValueReader::read(m_stream, pen);
        return *this;
    }
    QPen read;
    QBrush brush;
    KValueReader::read(m_stream, read);
    // Read from m_stream, not *this: the pen's brush has no flag byte at any version, matching the
    // writer below.
    KValueReader::read(m_stream, brush);
    read.setBrush(brush);
    // The status is sticky, so a failure in either part, or earlier on the stream, yields a
    // default pen instead of a half-read one.
    pen = status() == QDataStream::Ok ? read : QPen();
    return *this;
}

KDataStream &KDataStream::operator<<(const QPen &pen)
{
    if (m_version < PooledPicturesVersion) {
        m_stream << pen;
        return *this;
    }
    QPen withoutBrush = pen;
    // Clearing the brush on the copy keeps a texture from being written twice, once in the pen and
    // once after it.
    withoutBrush.setBrush(QBrush());
    m_stream << withoutBrush << pen.brush();
    return *this;
}

// A texture brush carries the pool index of its texture. The reader sets the
// texture on the brush it was given, which keeps that brush's colour.
KDataStream &KDataStream::operator>>(QBrush &brush)
{
    if (m_version < PooledPicturesVersion) {
        KValueReader::read(m_stream, brush);
        return *this;
    }
    signed char flag = Inline;
    *this >> flag;
    if (flag != Inline) {
        int index = 0;
        *this >> index;
        // Only the texture is replaced here; the inline branch below replaces the whole brush.
        brush.setTexture(ImageCollection::getIndexedPixmap(index));
    } else {
        KValueReader::read(m_stream, brush);
    }
    return *this;
}

KDataStream &KDataStream::operator<<(const QBrush &brush)
{
    if (m_version < PooledPicturesVersion) {
        m_stream << brush;
        return *this;
    }
    if (brush.style() == Qt::TexturePattern) {
        QPixmap texture = brush.texture();
        // An index of -1 falls through to the inline form after this block; otherwise the record
        // is just flag and index.
        const int index = ImageCollection::getPixmapIndex(texture);
        // Without a pool index the texture would be lost: keep it inline.
        if (index != -1) {
            *this << Pooled << index;
            return *this;
        }
    }
    *this << Inline;
    m_stream << brush;
    return *this;
}

KDataStream &KDataStream::operator>>(QPixmap &pixmap)
{
    if (m_version < PooledPicturesVersion)
        KValueReader::read(m_stream, pixmap);
    else
        readPooled(*this, pixmap, &ImageCollection::getIndexedPixmap);
    return *this;
}

KDataStream &KDataStream::operator<<(const QPixmap &pixmap)
{
    if (m_version < PooledPicturesVersion)
        m_stream << pixmap;
    else
        writePooled(*this, pixmap, &ImageCollection::getPixmapIndex);
    return *this;
}

KDataStream &KDataStream::operator>>(QImage &image)
{
    if (m_version < PooledPicturesVersion)
        KValueReader::read(m_stream, image);
    else
        readPooled(*this, image, &ImageCollection::getIndexedImage);
    return *this;
}

KDataStream &KDataStream::operator<<(const QImage &image)
{
    if (m_version < PooledPicturesVersion)
        m_stream << image;
    else
        writePooled(*this, image, &ImageCollection::getImageIndex);
    return *this;
}

KDataStream &KDataStream::operator>>(QIcon &icon)
{
    if (m_version < PooledPicturesVersion)
        KValueReader::read(m_stream, icon);
    else if (m_version < PooledIconsVersion)
        readIconPixmapList(icon);
    else
        readPooled(*this, icon, &ImageCollection::getIndexedIcon);
    return *this;
}

KDataStream &KDataStream::operator<<(const QIcon &icon)
{
    if (m_version < PooledPicturesVersion)
        m_stream << icon;
    else if (m_version < PooledIconsVersion)
        writeIconPixmapList(icon);
    else
        writePooled(*this, icon, &ImageCollection::getIconIndex);
    return *this;
}

// Older streams list every pixmap of an icon (pooled) with its mode and state.
void KDataStream::writeIconPixmapList(const QIcon &icon)
{
    int count = 0;
    for (QIcon::Mode mode : IconModes) {
        for (QIcon::State state : IconStates)
            count += icon.availableSizes(mode, state).size();
    }
    // An icon that reports no sizes, a null one included, is marked by -1 and follows in Qt's
    // form, so this writer does not produce a count of 0.
    if (count < 1) {
        *this << -1;
        m_stream << icon;
        return;
    }
    *this << count;
    // Must visit the same combinations as the counting pass. Two sizes for Normal/Off and none
    // elsewhere give 2, then twice 0, 1 and a pixmap, which takes its pooled form at these
    // versions.
    for (QIcon::Mode mode : IconModes) {
        for (QIcon::State state : IconStates) {
            const QList<QSize> sizes = icon.availableSizes(mode, state);
            for (const QSize &size : sizes)
                *this << int(mode) << int(state) << icon.pixmap(size, mode, state);
        }
    }
}

void KDataStream::readIconPixmapList(QIcon &icon)
{
    int count = 0;
    *this >> count;
    if (count == -1) {
        KValueReader::read(m_stream, icon);
        return;
    }
    // The status test stops a count larger than the data. A count of 0, or a negative one other
    // than -1, adds nothing and leaves the icon as it was passed in.
    for (int i = 0; i < count && status() == QDataStream::Ok; ++i) {
        int mode = 0;
        int state = 0;
        QPixmap pixmap;
        *this >> mode >> state >> pixmap;
        // Checked before the casts below: modes run from 0 to 3, and On is 0 while Off is 1.
        // Pixmaps added before a bad record stay in the icon.
        if (mode < QIcon::Normal || mode > QIcon::Selected || state < QIcon::On || state > QIcon::Off) {
            setStatus(QDataStream::ReadCorruptData);
            break;
        }
        icon.addPixmap(pixmap, QIcon::Mode(mode), QIcon::State(state));
    }
}

// A named icon that reads back without a picture is rebuilt from its path.
KDataStream &KDataStream::operator>>(KIcon &icon)
{
    QString name;
    QIcon read;
    *this >> name;
    if (m_version < KIconStreamFormVersion)
        KValueReader::read(m_stream, read);
    else
        *this >> read;
    // The name comes first on the stream but is applied only after the icon is read, so both
    // members are replaced together.
    icon.setName(name);
    icon.setIcon(read.isNull() ? QIcon(name) : read);
    return *this;
}

KDataStream &KDataStream::operator<<(const KIcon &icon)
{
    *this << icon.getName();
    // Has to test the same version as the reader, since nothing on the stream tells the two forms
    // apart.
    if (m_version < KIconStreamFormVersion)
        m_stream << icon.getIcon();
    else
        *this << icon.getIcon();
    return *this;
}

#ifndef KDATASTREAM_H
#define KDATASTREAM_H

#include <QDataStream>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QVariant>
#include <QVector>

#include <limits>
#include <type_traits>

class QBrush;
class QByteArray;
class QColor;
class QFont;
class QIcon;
class QImage;
class QIODevice;
class QPainterPath;
class QPalette;
class QPen;
class QPixmap;
class QPoint;
class QPointF;
class QRect;
class QSize;
class QString;
class QTime;
class QTransform;
class KIcon;

// Version stamped by every writer; readers gate fields on the version they read.
extern const int default_kversion;

// The stream of every persistent record of the project. It is a QDataStream
// (Qt 4.8 forms, big-endian, doubles for floats) preceded by a version int;
// from version 1 on pictures and big byte arrays go by index into the shared
// image pool (ImageCollection) instead of inline.
class KDataStream
{
public:
    enum Mode { Read = 0, Write = 1 };

    // A stream on no device: nothing is read or written.
    KDataStream();
    // Read-only over a copy of the bytes; the version is read at once.
    explicit KDataStream(const QByteArray &data);
    // Read-write from the start of the array, which is not truncated.
    KDataStream(QByteArray *data, Mode mode);
    // The device must already be open in the right direction.
    KDataStream(QIODevice *device, Mode mode);

    KDataStream(const KDataStream &) = delete;
    KDataStream &operator=(const KDataStream &) = delete;

    static int applicationKVersion();

    int KVersion() const { return m_version; }
    // Changes the version the operators test; the head already on the stream stays.
    void setKVersion(int version) { m_version = version; }

    bool atEnd() const { return m_stream.atEnd(); }
    QDataStream::Status status() const { return m_stream.status(); }
    void setStatus(QDataStream::Status status) { m_stream.setStatus(status); }
    void resetStatus() { m_stream.resetStatus(); }

    // For callers that write or read raw bytes.
    QDataStream *stream() { return &m_stream; }

    // Bytes still to read on the underlying device (0 without one). Readers of
    // counted containers use it so that a corrupt count cannot make them
    // reserve more than the data could hold.
    qint64 bytesLeft() const;

    // A byte array stored once in the image pool, at every version.
    KDataStream &importBigArray(QByteArray &data);
    KDataStream &exportBigArray(const QByteArray &data);

    KDataStream &operator>>(signed char &value);
    KDataStream &operator>>(short &value);
    KDataStream &operator>>(int &value);
    KDataStream &operator>>(long long &value);
    KDataStream &operator>>(bool &value);
    KDataStream &operator>>(float &value);
    KDataStream &operator>>(double &value);
    KDataStream &operator>>(char *&text);

    KDataStream &operator<<(signed char value);
    KDataStream &operator<<(short value);
    KDataStream &operator<<(int value);
    KDataStream &operator<<(long long value);
    KDataStream &operator<<(bool value);
    KDataStream &operator<<(float value);
    KDataStream &operator<<(double value);
    KDataStream &operator<<(const char *text);

    // No unsigned or plain char forms: callers cast to the signed type whose
    // width they mean, instead of a silent promotion to a 4-byte int.
    KDataStream &operator<<(char) = delete;
    KDataStream &operator<<(unsigned char) = delete;
    KDataStream &operator<<(unsigned short) = delete;
    KDataStream &operator<<(unsigned int) = delete;
    KDataStream &operator<<(unsigned long) = delete;
    KDataStream &operator<<(unsigned long long) = delete;

    KDataStream &operator>>(QColor &value);
    KDataStream &operator>>(QTransform &value);
    KDataStream &operator>>(QString &value);
    KDataStream &operator>>(QPoint &value);
    KDataStream &operator>>(QPointF &value);
    KDataStream &operator>>(QSize &value);
    KDataStream &operator>>(QRect &value);
    KDataStream &operator>>(QPalette &value);
    KDataStream &operator>>(QByteArray &value);
    KDataStream &operator>>(QPainterPath &value);
    KDataStream &operator>>(QFont &value);
    KDataStream &operator>>(QTime &value);

    KDataStream &operator<<(const QColor &value);
    KDataStream &operator<<(const QTransform &value);
    KDataStream &operator<<(const QString &value);
    KDataStream &operator<<(const QPoint &value);
    KDataStream &operator<<(const QPointF &value);
    KDataStream &operator<<(const QSize &value);
    KDataStream &operator<<(const QRect &value);
    KDataStream &operator<<(const QPalette &value);
    KDataStream &operator<<(const QByteArray &value);
    KDataStream &operator<<(const QPainterPath &value);
    KDataStream &operator<<(const QFont &value);
    KDataStream &operator<<(const QTime &value);

    // Only a real QVariant: a value that merely converts to one (a date, a
    // rectangle of reals) must not silently take the variant form.
    template<typename T, std::enable_if_t<std::is_same<T, QVariant>::value, int> = 0>
    KDataStream &operator<<(const T &value)
    {
        m_stream << value;
        return *this;
    }
    KDataStream &operator>>(QVariant &value);

    // Forms that depend on the stream version.
    KDataStream &operator>>(QPen &pen);
    KDataStream &operator>>(QBrush &brush);
    KDataStream &operator>>(QPixmap &pixmap);
    KDataStream &operator>>(QImage &image);
    KDataStream &operator>>(QIcon &icon);
    KDataStream &operator>>(KIcon &icon);

    KDataStream &operator<<(const QPen &pen);
    KDataStream &operator<<(const QBrush &brush);
    KDataStream &operator<<(const QPixmap &pixmap);
    KDataStream &operator<<(const QImage &image);
    KDataStream &operator<<(const QIcon &icon);
    KDataStream &operator<<(const KIcon &icon);

private:
    void readIconPixmapList(QIcon &icon);
    void writeIconPixmapList(const QIcon &icon);

    int m_version;
    QDataStream m_stream;
};

// Containers in the form of Qt 4.8's QDataStream templates, with every element
// going through the KDataStream operator of its type.
namespace KDataStreamPrivate {

// A count read from the stream only sizes a reservation as far as the data
// left could hold (every element takes at least one byte).
inline int boundedReserve(const KDataStream &stream, quint32 count)
{
    return int(qMin<qint64>(qMin<qint64>(qint64(count), stream.bytesLeft()), std::numeric_limits<int>::max()));
}

// A sequence whose data ends before its count is reached keeps what was
// read, but the stream reports the shortfall instead of success.
inline void markShortCount(KDataStream &stream, quint32 read, quint32 count)
{
    if (read < count)
        stream.setStatus(QDataStream::ReadPastEnd);
}

template<typename Container>
KDataStream &readSequence(KDataStream &s, Container &c)
{
    c.clear();
    int count = 0;
    s >> count;
    const quint32 n = quint32(count);
    c.reserve(boundedReserve(s, n));
    for (quint32 i = 0; i < n; ++i) {
        typename Container::value_type t;
        s >> t;
        c.append(t);
        if (s.atEnd()) {
            markShortCount(s, i + 1, n);
            break;
        }
    }
    return s;
}

template<typename Container>
KDataStream &writeSequence(KDataStream &s, const Container &c)
{
    s << int(c.size());
    for (const auto &t : c)
        s << t;
    return s;
}

template<typename Container>
KDataStream &readAssociative(KDataStream &s, Container &c)
{
    const QDataStream::Status oldStatus = s.status();
    s.resetStatus();
    c.clear();
    int count = 0;
    s >> count;
    const quint32 n = quint32(count);
    for (quint32 i = 0; i < n; ++i) {
        if (s.status() != QDataStream::Ok)
            break;
        typename Container::key_type key;
        typename Container::mapped_type value;
        s >> key >> value;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        c.insertMulti(key, value);
        QT_WARNING_POP
    }
    if (s.status() != QDataStream::Ok)
        c.clear();
    if (oldStatus != QDataStream::Ok)
        s.setStatus(oldStatus);
    return s;
}

template<typename Container>
KDataStream &writeAssociative(KDataStream &s, const Container &c)
{
    s << int(c.size());
    auto it = c.constEnd();
    const auto begin = c.constBegin();
    while (it != begin) {
        // Backwards, so that a reader using insertMulti finds the latest value first.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        --it;
        QT_WARNING_POP
        s << it.key() << it.value();
    }
    return s;
}

} // namespace KDataStreamPrivate

template<typename T1, typename T2>
KDataStream &operator>>(KDataStream &s, QPair<T1, T2> &p)
{
    return s >> p.first >> p.second;
}

template<typename T1, typename T2>
KDataStream &operator<<(KDataStream &s, const QPair<T1, T2> &p)
{
    return s << p.first << p.second;
}

template<typename T>
KDataStream &operator>>(KDataStream &s, QList<T> &l)
{
    return KDataStreamPrivate::readSequence(s, l);
}

template<typename T>
KDataStream &operator<<(KDataStream &s, const QList<T> &l)
{
    return KDataStreamPrivate::writeSequence(s, l);
}

// A vector is read like a list: a corrupt count must not size it up front.
template<typename T>
KDataStream &operator>>(KDataStream &s, QVector<T> &v)
{
    return KDataStreamPrivate::readSequence(s, v);
}

template<typename T>
KDataStream &operator<<(KDataStream &s, const QVector<T> &v)
{
    return KDataStreamPrivate::writeSequence(s, v);
}

template<typename T>
KDataStream &operator>>(KDataStream &s, QSet<T> &set)
{
    set.clear();
    int count = 0;
    s >> count;
    const quint32 n = quint32(count);
    for (quint32 i = 0; i < n; ++i) {
        T t;
        s >> t;
        set << t;
        if (s.atEnd()) {
            KDataStreamPrivate::markShortCount(s, i + 1, n);
            break;
        }
    }
    return s;
}

template<typename T>
KDataStream &operator<<(KDataStream &s, const QSet<T> &set)
{
    return KDataStreamPrivate::writeSequence(s, set);
}

template<typename Key, typename T>
KDataStream &operator>>(KDataStream &s, QMap<Key, T> &map)
{
    return KDataStreamPrivate::readAssociative(s, map);
}

template<typename Key, typename T>
KDataStream &operator<<(KDataStream &s, const QMap<Key, T> &map)
{
    return KDataStreamPrivate::writeAssociative(s, map);
}

template<typename Key, typename T>
KDataStream &operator>>(KDataStream &s, QHash<Key, T> &hash)
{
    return KDataStreamPrivate::readAssociative(s, hash);
}

template<typename Key, typename T>
KDataStream &operator<<(KDataStream &s, const QHash<Key, T> &hash)
{
    return KDataStreamPrivate::writeAssociative(s, hash);
}

#endif // KDATASTREAM_H

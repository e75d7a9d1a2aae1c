#ifndef KVALUEREADER_H
#define KVALUEREADER_H

#include <QDataStream>
#include <QMap>
#include <QString>

class QBrush;
class QColor;
class QFont;
class QIcon;
class QImage;
class QPainterPath;
class QPalette;
class QPen;
class QPixmap;
class QTransform;
class QVariant;

// Readers of Qt value types from bytes that come from outside: project
// streams, compiled records, the image pool, action texts. They read exactly
// the bytes Qt's own operator>> reads at the stream version every file uses
// (Qt 4.8), but Qt trusts those bytes: a damaged count makes it reserve
// gigabytes, a damaged path element makes it index past its data. These check
// every count against the data left, every enum against its range and every
// number that places or sizes painting against being finite.
//
// A damaged value sets the stream's status (ReadCorruptData, or ReadPastEnd
// when the data ends early) and leaves the target at its type's default.
namespace KValueReader {

void read(QDataStream &stream, QColor &color);
void read(QDataStream &stream, QTransform &transform);
void read(QDataStream &stream, QBrush &brush);
void read(QDataStream &stream, QPen &pen);
void read(QDataStream &stream, QPalette &palette);
void read(QDataStream &stream, QFont &font);
void read(QDataStream &stream, QPainterPath &path);
// Pictures are PNG at this stream version; nothing else is decoded.
void read(QDataStream &stream, QImage &image);
void read(QDataStream &stream, QPixmap &pixmap);
// Only icons of pixmaps (and null icons): other icon engines would run their
// own unchecked readers, or load plug-ins, on the bytes.
void read(QDataStream &stream, QIcon &icon);
// The plain types, the types above and lists, string lists, maps and hashes
// of them, nested to a bounded depth; user types through their registered
// operators. Any other type, whose Qt reader is not bounded, fails. On a
// stream of a Qt 5 version (files the panel writes for itself) the types
// above fail too: their readers take the Qt 4 forms.
void read(QDataStream &stream, QVariant &variant);

// Whether `count` elements of at least `minimumSize` bytes each can still
// follow on the stream.
bool countFits(const QDataStream &stream, quint32 count, int minimumSize);

// Qt's map form (count, then key and value pairs, read back with insertMulti)
// with the values going through the readers above. Like Qt's, it reads with a
// reset status and keeps an earlier failure.
template<typename T>
void read(QDataStream &stream, QMap<QString, T> &map)
{
    const QDataStream::Status earlier = stream.status();
    stream.resetStatus();
    map.clear();
    quint32 count = 0;
    stream >> count;
    // A key takes 4 bytes, a value at least 1.
    if (!countFits(stream, count, 5))
        stream.setStatus(QDataStream::ReadCorruptData);
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        T value;
        stream >> key;
        read(stream, value);
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        map.insertMulti(key, value);
        QT_WARNING_POP
    }
    if (stream.status() != QDataStream::Ok)
        map.clear();
    if (earlier != QDataStream::Ok)
        stream.setStatus(earlier);
}

} // namespace KValueReader

#endif // KVALUEREADER_H

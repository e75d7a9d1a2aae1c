#ifndef STREAMTESTHELPERS_H
#define STREAMTESTHELPERS_H

#include "kdatastream.h"

#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QPixmap>
#include <QStringList>

// The bytes of values in Qt's own forms at the stream version every file uses.
template<typename... T>
QByteArray qtForm(const T &...values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    (stream << ... << values);
    return bytes;
}

// A stream head holding the given version, big-endian.
inline QByteArray versionHead(int version)
{
    return qtForm(qint32(version));
}

// The bytes a KDataStream in write mode produces; the operators see `version`.
template<typename Write>
QByteArray written(Write write, int version = KDataStream::applicationKVersion())
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream.setKVersion(version);
    write(stream);
    return bytes;
}

inline QImage testImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

inline QPixmap testPixmap(int width, int height, QRgb colour)
{
    return QPixmap::fromImage(testImage(width, height, colour));
}

// Records the Qt messages of the current thread while it lives.
class MessageCapture
{
public:
    MessageCapture()
        : m_previous(qInstallMessageHandler(&MessageCapture::record))
    {
        captured().clear();
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }

    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList lines() const { return captured(); }

private:
    static QStringList &captured()
    {
        static QStringList lines;
        return lines;
    }
    static void record(QtMsgType, const QMessageLogContext &, const QString &message) { captured().append(message); }

    QtMessageHandler m_previous;
};

#endif // STREAMTESTHELPERS_H

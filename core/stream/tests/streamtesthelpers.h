#ifndef STREAMTESTHELPERS_H
#define STREAMTESTHELPERS_H

#include <QImage>
#include <QPixmap>
#include <QStringList>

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

#ifndef MESSAGECAPTURE_H
#define MESSAGECAPTURE_H

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// Collects the Qt messages (qDebug, qWarning, ...) written while it lives,
// from any thread, instead of printing them; the handler that was installed
// before comes back when it goes. Captures nest in scope order.
class MessageCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QString text;
    };

    MessageCapture();
    ~MessageCapture();

    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QVector<Message> messages() const;
    // The message texts, oldest first.
    QStringList lines() const;
    QStringList linesContaining(const QString &text) const;
    bool contains(const QString &text) const;

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QtMessageHandler m_previousHandler;
    MessageCapture *m_outer;
    QVector<Message> m_messages;
};

#endif // MESSAGECAPTURE_H

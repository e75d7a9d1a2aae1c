#ifndef MQTTMESSAGE_H
#define MQTTMESSAGE_H

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One MQTT message as the clients publish and receive it.
class MqttMessage
{
public:
    MqttMessage() = default;
    MqttMessage(quint16 id, const QString &topic, const QByteArray &payload, quint8 qos = 0, bool retain = false,
                bool dup = false)
        : m_id(id)
        , m_topic(topic)
        , m_payload(payload)
        , m_qos(qos)
        , m_retain(retain)
        , m_dup(dup)
    {
    }

    // The most a received payload may hold; a larger one is refused.
    static constexpr int MaxPayloadBytes = 1024 * 1024;

    quint16 id() const { return m_id; }
    QString topic() const { return m_topic; }
    QByteArray payload() const { return m_payload; }
    quint8 qos() const { return m_qos; }
    bool retain() const { return m_retain; }
    bool dup() const { return m_dup; }

    // A payload as a log line shows it: its first bytes, cut at
    // LoggedBytes, and its length, so that a large payload costs a short line.
    static constexpr int LoggedBytes = 64;
    static QString logText(const QByteArray &payload)
    {
        const QString start = QString::fromUtf8(payload.left(LoggedBytes));
        return payload.size() > LoggedBytes ? QStringLiteral("%1... (%2 bytes)").arg(start).arg(payload.size())
                                            : QStringLiteral("%1 (%2 bytes)").arg(start).arg(payload.size());
    }

private:
    quint16 m_id = 0;
    QString m_topic;
    QByteArray m_payload;
    quint8 m_qos = 0;
    bool m_retain = false;
    bool m_dup = false;
};

Q_DECLARE_METATYPE(MqttMessage)

#endif // MQTTMESSAGE_H

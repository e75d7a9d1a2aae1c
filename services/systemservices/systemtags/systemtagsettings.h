#ifndef SYSTEMTAGSETTINGS_H
#define SYSTEMTAGSETTINGS_H

#include <QObject>
#include <QString>

class KDataStream;

// What a project sets for one system tag: the user tag it is connected to
// and whether (and with which comment) its changes are logged.
class SystemTagSettings : public QObject
{
    Q_OBJECT

public:
    static constexpr int Magic = int(0xABCD0001);
    static constexpr int Version = 1;

    explicit SystemTagSettings(QObject *parent = nullptr) : QObject(parent) {}
    SystemTagSettings(int id, const QString &name) : m_id(id), m_name(name) {}
    SystemTagSettings(const SystemTagSettings &other) : QObject() { copy(other); }
    SystemTagSettings &operator=(const SystemTagSettings &other)
    {
        copy(other);
        return *this;
    }
    void copy(const SystemTagSettings &other);

    int id() const { return m_id; }
    QString name() const { return m_name; }
    bool log() const { return m_log; }
    QString logComment() const { return m_logComment; }
    int connectedTagId() const { return m_connectedTagId; }
    void setConnectedTagId(int tagId) { m_connectedTagId = tagId; }
    void setLog(bool log, const QString &comment)
    {
        m_log = log;
        m_logComment = comment;
    }

    // A record with another magic is not read further; the fields stay.
    friend KDataStream &operator<<(KDataStream &out, const SystemTagSettings &settings);
    friend KDataStream &operator>>(KDataStream &in, SystemTagSettings &settings);

private:
    int m_id = -1;
    QString m_name = QStringLiteral("s>invalid");
    bool m_log = false;
    QString m_logComment;
    int m_connectedTagId = -1;
};

KDataStream &operator<<(KDataStream &out, const SystemTagSettings &settings);
KDataStream &operator>>(KDataStream &in, SystemTagSettings &settings);

#endif // SYSTEMTAGSETTINGS_H

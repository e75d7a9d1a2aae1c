#ifndef RESTAPISETTING_H
#define RESTAPISETTING_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class KDataStream;

// One REST request definition of the publishing service.
struct RestWork
{
    QString name;
    // "GET", "PUT" or "POST".
    QString method;
    // "Tags" sends tag values, "Controls" fetches values into tags, "Resend"
    // sends backed-up payloads again.
    QString kind;
    QList<int> tagIDs;
    // Tags whose texts give the start and end date and time of a "Resend".
    int startTimeTagId = -1;
    int endTimeTagId = -1;
    // Tags whose texts are the endpoint URLs.
    QList<int> urlTagIDs;

    bool operator==(const RestWork &other) const;
    bool operator!=(const RestWork &other) const { return !(*this == other); }
};

// One MQTT client definition: a publisher or a subscriber of tag values.
struct MqttWork
{
    QString name;
    // "Publisher" or "Subscriber".
    QString role;
    QString topic;
    // The broker's TCP port, used as an unsigned 16-bit number.
    int port = 0;
    // Tags whose values a publisher publishes.
    QList<int> tagIDs;
    // The tag whose text is the broker's IP address.
    int hostTagId = -1;

    bool operator==(const MqttWork &other) const;
    bool operator!=(const MqttWork &other) const { return !(*this == other); }
};

// A REST work run by itself: every `intervalSeconds` ("Loop") or when its
// trigger tag fires ("Trigger").
struct RestAuto
{
    QString workName;
    QString mode;
    int triggerTagId = -1;
    int intervalSeconds = 0;

    bool operator==(const RestAuto &other) const;
    bool operator!=(const RestAuto &other) const { return !(*this == other); }
};

// The settings of the REST and MQTT publishing service, as the project
// compiler writes them into the compiled project. A value type; nothing is
// validated (the worker decides what each text means).
//
// On a KDataStream the record follows the stream's version: the MQTT works
// need a version above 94, the nicknames and the automatic works one above
// 92, and the works' tag lists one above 91. A field the version leaves out
// keeps the value the record had before reading.
class RestApiSetting
{
public:
    RestApiSetting();
    RestApiSetting(const RestApiSetting &other);
    RestApiSetting &operator=(const RestApiSetting &other);
    ~RestApiSetting();

    bool isEnabled() const;
    void setEnabled(bool enabled);
    // Every payload a "Tags" work sends is also kept in a daily backup file.
    bool getBackUpEnabled() const;
    void setBackUpEnabled(bool enabled);
    // True: backups stay getBackUpDays() days; false: as many days as the
    // tag getBackUpTagId() holds.
    bool getBackUpIsFixed() const;
    void setBackUpIsFixed(bool fixed);
    int getBackUpDays() const;
    void setBackUpDays(int days);
    int getBackUpTagId() const;
    void setBackUpTagId(int tagId);
    // "local", "USB" or "SD Card".
    QString getBackUpPath() const;
    void setBackUpPath(const QString &path);
    // Tag id to the name payloads use for the tag instead of its own.
    QHash<int, QString> getNicknameList() const;
    void setNicknameList(const QHash<int, QString> &nicknames);
    QList<RestWork> getRestWorks() const;
    void setRestWorks(const QList<RestWork> &works);
    QList<MqttWork> getMqttWorks() const;
    void setMqttWorks(const QList<MqttWork> &works);
    QList<RestAuto> getAutoList() const;
    void setAutoList(const QList<RestAuto> &list);

    // The names of the REST works, in list order.
    QStringList generateRestApiWorkNameList() const;

    bool operator==(const RestApiSetting &other) const;
    bool operator!=(const RestApiSetting &other) const { return !(*this == other); }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The work elements; lists of them go through KDataStream's list operators.
KDataStream &operator<<(KDataStream &s, const RestWork &work);
KDataStream &operator>>(KDataStream &s, RestWork &work);
KDataStream &operator<<(KDataStream &s, const MqttWork &work);
KDataStream &operator>>(KDataStream &s, MqttWork &work);
KDataStream &operator<<(KDataStream &s, const RestAuto &entry);
KDataStream &operator>>(KDataStream &s, RestAuto &entry);

KDataStream &operator<<(KDataStream &s, const RestApiSetting &setting);
KDataStream &operator>>(KDataStream &s, RestApiSetting &setting);

#endif // RESTAPISETTING_H

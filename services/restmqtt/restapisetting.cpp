/*
 * Keeps the service's settings in a private Impl, compares them by value and moves them to and
 * from a versioned stream. Lists of works pass through the element operators, the whole record
 * through the public getters and setters. The stream carries no field names, so each reader must
 * follow its writer in order, types and version checks; one field out of step shifts everything
 * after it.
 */
#include "restapisetting.h"

#include "kdatastream.h"

namespace {

// The stream versions from which the optional parts are present.
constexpr int FirstVersionWithTagLists = 92;
// For example, version 92 carries the tag lists alone, version 94 also the nicknames and automatic
// works, and version 95 the MQTT works too.
constexpr int FirstVersionWithNicknamesAndAutoList = 93;
constexpr int FirstVersionWithMqttWorks = 95;

// Asked by the writers and the readers of both work types, which keeps the two directions in step.
bool hasTagLists(const KDataStream &s)
{
    return s.KVersion() >= FirstVersionWithTagLists;
}

} // namespace

// The id lists compare in order, so tags 1, 2 and tags 2, 1 make different works.
bool RestWork::operator==(const RestWork &other) const
{
    return name == other.name && method == other.method && kind == other.kind && tagIDs == other.tagIDs
           && startTimeTagId == other.startTimeTagId && endTimeTagId == other.endTimeTagId
           && urlTagIDs == other.urlTagIDs;
}

bool MqttWork::operator==(const MqttWork &other) const
{
    return name == other.name && role == other.role && topic == other.topic && port == other.port
           && tagIDs == other.tagIDs && hostTagId == other.hostTagId;
}

// Trigger tag and interval both count, whichever of them the mode uses.
bool RestAuto::operator==(const RestAuto &other) const
{
    return workName == other.workName && mode == other.mode && triggerTagId == other.triggerTagId
           && intervalSeconds == other.intervalSeconds;
}

// The values of a new record. Reading from a stream replaces those from enabled to restWorks at
// every version; the other three lists can keep what they held.
struct RestApiSetting::Impl
{
    bool enabled = false;
    bool backUpEnabled = true;
    bool backUpIsFixed = true;
    int backUpDays = 30;
    int backUpTagId = -1;
    QString backUpPath = QStringLiteral("local");
    QList<RestWork> restWorks;
    QList<MqttWork> mqttWorks;
    QHash<int, QString> nicknameList;
    QList<RestAuto> autoList;
};

// Every constructor makes an Impl, so the other methods use d without a null check.
RestApiSetting::RestApiSetting()
    : d(std::make_unique<Impl>())
{
}

// Copies the contents, not the pointer, so two records never share an Impl. With the copy
// operations declared there is no implicit move either, and a temporary is copied without leaving
// an empty d behind.
RestApiSetting::RestApiSetting(const RestApiSetting &other)
    : d(std::make_unique<Impl>(*other.d))
{
}

RestApiSetting &RestApiSetting::operator=(const RestApiSetting &other)
{
    // The existing Impl stays and takes over the other's values.
    if (this != &other)
        *d = *other.d;
    return *this;
}

// Defaulted here rather than in the header, because deleting d needs the complete Impl.
RestApiSetting::~RestApiSetting() = default;

bool RestApiSetting::isEnabled() const { return d->enabled; }
void RestApiSetting::setEnabled(bool enabled) { d->enabled = enabled; }
bool RestApiSetting::getBackUpEnabled() const { return d->backUpEnabled; }
void RestApiSetting::setBackUpEnabled(bool enabled) { d->backUpEnabled = enabled; }
bool RestApiSetting::getBackUpIsFixed() const { return d->backUpIsFixed; }
void RestApiSetting::setBackUpIsFixed(bool fixed) { d->backUpIsFixed = fixed; }
int RestApiSetting::getBackUpDays() const { return d->backUpDays; }
void RestApiSetting::setBackUpDays(int days) { d->backUpDays = days; }
int RestApiSetting::getBackUpTagId() const { return d->backUpTagId; }
void RestApiSetting::setBackUpTagId(int tagId) { d->backUpTagId = tagId; }
QString RestApiSetting::getBackUpPath() const { return d->backUpPath; }
void RestApiSetting::setBackUpPath(const QString &path) { d->backUpPath = path; }
QHash<int, QString> RestApiSetting::getNicknameList() const { return d->nicknameList; }
void RestApiSetting::setNicknameList(const QHash<int, QString> &nicknames) { d->nicknameList = nicknames; }
// A copy, as with the other list getters: a caller that changes it must hand it back through the
// setter to have any effect. Qt shares the data until one side is changed, so the copy is cheap.
QList<RestWork> RestApiSetting::getRestWorks() const { return d->restWorks; }
void RestApiSetting::setRestWorks(const QList<RestWork> &works) { d->restWorks = works; }
QList<MqttWork> RestApiSetting::getMqttWorks() const { return d->mqttWorks; }
void RestApiSetting::setMqttWorks(const QList<MqttWork> &works) { d->mqttWorks = works; }
QList<RestAuto> RestApiSetting::getAutoList() const { return d->autoList; }
void RestApiSetting::setAutoList(const QList<RestAuto> &list) { d->autoList = list; }

QStringList RestApiSetting::generateRestApiWorkNameList() const
{
    QStringList names;
    // Equal names are kept, so a position in the result is also the position in the list of works.
    // qAsConst keeps the loop from detaching the shared list.
    for (const RestWork &work : qAsConst(d->restWorks))
        names << work.name;
    return names;
}

// A field added to Impl has to be added here too, or records differing only in it compare equal.
bool RestApiSetting::operator==(const RestApiSetting &other) const
{
    return d->enabled == other.d->enabled && d->backUpEnabled == other.d->backUpEnabled
           && d->backUpIsFixed == other.d->backUpIsFixed && d->backUpDays == other.d->backUpDays
           && d->backUpTagId == other.d->backUpTagId && d->backUpPath == other.d->backUpPath
           && d->restWorks == other.d->restWorks && d->mqttWorks == other.d->mqttWorks
           && d->nicknameList == other.d->nicknameList && d->autoList == other.d->autoList;
}

KDataStream &operator<<(KDataStream &s, const RestWork &work)
{
    s << work.name << work.method << work.kind;
    // The optional list stands in the middle of the record: at version 91 the start time tag
    // follows the kind directly.
    if (hasTagLists(s))
        s << work.tagIDs;
    return s << work.startTimeTagId << work.endTimeTagId << work.urlTagIDs;
}

KDataStream &operator>>(KDataStream &s, RestWork &work)
{
    s >> work.name >> work.method >> work.kind;
    // At an older version nothing is read and tagIDs keeps its earlier content.
    if (hasTagLists(s))
        s >> work.tagIDs;
    return s >> work.startTimeTagId >> work.endTimeTagId >> work.urlTagIDs;
}

KDataStream &operator<<(KDataStream &s, const MqttWork &work)
{
    // The port is streamed as the int it is; the cast to 16 bits comes only when a client is set
    // up.
    s << work.name << work.role << work.topic << work.port;
    if (hasTagLists(s))
        s << work.tagIDs;
    return s << work.hostTagId;
}

KDataStream &operator>>(KDataStream &s, MqttWork &work)
{
    s >> work.name >> work.role >> work.topic >> work.port;
    if (hasTagLists(s))
        s >> work.tagIDs;
    return s >> work.hostTagId;
}

// The interval stands before the trigger tag on the stream.
KDataStream &operator<<(KDataStream &s, const RestAuto &entry)
{
    return s << entry.workName << entry.mode << entry.intervalSeconds << entry.triggerTagId;
}

KDataStream &operator>>(KDataStream &s, RestAuto &entry)
{
    // Follows the stream, not the struct, which declares the trigger tag first. Both are ints, so
    // swapping them would still compile and quietly exchange their values.
    return s >> entry.workName >> entry.mode >> entry.intervalSeconds >> entry.triggerTagId;
}

// The MQTT works, the newest part, stand before the two parts of version 93.
KDataStream &operator<<(KDataStream &s, const RestApiSetting &setting)
{
    s << setting.isEnabled() << setting.getBackUpEnabled() << setting.getBackUpIsFixed() << setting.getBackUpDays()
      << setting.getBackUpTagId() << setting.getBackUpPath() << setting.getRestWorks();
    if (s.KVersion() >= FirstVersionWithMqttWorks)
        s << setting.getMqttWorks();
    // At versions 93 and 94 these two come straight after the REST works.
    if (s.KVersion() >= FirstVersionWithNicknamesAndAutoList)
        s << setting.getNicknameList() << setting.getAutoList();
    return s;
}

KDataStream &operator>>(KDataStream &s, RestApiSetting &setting)
{
    bool enabled = false;
    bool backUpEnabled = false;
    bool backUpIsFixed = false;
    int backUpDays = 0;
    int backUpTagId = 0;
    QString backUpPath;
    QList<RestWork> restWorks;
    // The status is not looked at here, and the setters below run even after a failed read. The
    // caller has to check the stream before using the record.
    s >> enabled >> backUpEnabled >> backUpIsFixed >> backUpDays >> backUpTagId >> backUpPath >> restWorks;
    setting.setEnabled(enabled);
    setting.setBackUpEnabled(backUpEnabled);
    setting.setBackUpIsFixed(backUpIsFixed);
    setting.setBackUpDays(backUpDays);
    setting.setBackUpTagId(backUpTagId);
    setting.setBackUpPath(backUpPath);
    setting.setRestWorks(restWorks);
    // Below this version the setter is not called at all, so a caller that wants no leftover works
    // must pass in a new record.
    if (s.KVersion() >= FirstVersionWithMqttWorks) {
        QList<MqttWork> mqttWorks;
        s >> mqttWorks;
        setting.setMqttWorks(mqttWorks);
    }
    if (s.KVersion() >= FirstVersionWithNicknamesAndAutoList) {
        QHash<int, QString> nicknames;
        QList<RestAuto> autoList;
        // Nicknames first, as they were written.
        s >> nicknames >> autoList;
        setting.setNicknameList(nicknames);
        setting.setAutoList(autoList);
    }
    return s;
}

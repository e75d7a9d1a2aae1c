#ifndef REFUSEDPAYLOADTAG_H
#define REFUSEDPAYLOADTAG_H

#include "hostrun.h"
#include "restapisetting.h"
#include "restapisettingfile.h"

#include <QDir>
#include <QJsonObject>

// A register of the sample's PLC link that the libmodbus test slave, which
// holds 10000 registers, refuses to read (exception 2), while it answers
// the others.
constexpr int RefusedRegisterTag = 1409;

inline QJsonObject refusedRegisterTag()
{
    return QJsonObject{{"id", RefusedRegisterTag}, {"name", "refused_register"}, {"link", 2}, {"type", 4},
                       {"address", "HR10001"}};
}

// The tags of the sample's REST or MQTT work `name`, set in its compiled settings.
inline bool setWorkTags(const SampleProject &project, const QString &name, const QList<int> &tags, QString *error)
{
    const QString path = QDir(project.path()).filePath(QStringLiteral("compile/restapisetting"));
    RestApiSetting setting;
    if (!RestApiSettingFile::read(path, setting, error))
        return false;
    QList<RestWork> rest = setting.getRestWorks();
    for (RestWork &work : rest) {
        if (work.name == name)
            work.tagIDs = tags;
    }
    setting.setRestWorks(rest);
    QList<MqttWork> mqtt = setting.getMqttWorks();
    for (MqttWork &work : mqtt) {
        if (work.name == name)
            work.tagIDs = tags;
    }
    setting.setMqttWorks(mqtt);
    return RestApiSettingFile::write(path, setting, error);
}

#endif // REFUSEDPAYLOADTAG_H

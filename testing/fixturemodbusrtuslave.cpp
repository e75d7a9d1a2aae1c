#include "fixturemodbusrtuslave.h"

#include "kglobalpath.h"
#include "mbrtuslavesetting.h"
#include "mbrtuslavesettingfile.h"

#include <QDir>
#include <QSaveFile>

namespace FixtureModbusRtuSlave {

namespace {

int number(const QJsonObject &description, const char *key, int otherwise)
{
    const QJsonValue value = description.value(QLatin1String(key));
    if (value.isString())
        return value.toString().toInt();
    return value.toInt(otherwise);
}

} // namespace

bool write(const QJsonObject &description, const QString &appDir, QString *error)
{
    MbRTUSlaveSetting setting;
    setting.setEnabled(description.value("enabled").toBool(setting.isEnabled()));
    setting.setDevStr(description.value("port").toString(setting.getDevStr()));
    setting.setDevType(unsigned(number(description, "type", int(setting.getDevType()))));
    setting.setBaudrate(number(description, "baud", setting.getBaudrate()));
    setting.setDataBits(number(description, "dataBits", setting.getDataBits()));
    setting.setStopBits(number(description, "stopBits", setting.getStopBits()));
    setting.setParity(number(description, "parity", setting.getParity()));
    setting.setStationNo(number(description, "station", setting.getStationNo()));
    setting.setForceUsingReadCache(description.value("readCache").toBool(setting.forceUsingReadCache()));
    setting.setTagsRwTimeout(quint32(number(description, "timeoutMs", int(setting.tagsRwTimeout()))));
    setting.setPreventTimeout(description.value("preventTimeout").toBool(setting.preventTimeout()));

    const QString path = QDir(appDir).filePath(COMPILE_PATH + QLatin1Char('/') + QLatin1String(MbRTUSlaveSettingFile::Name));
    const QByteArray bytes = MbRTUSlaveSettingFile::bytesOf(setting);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace FixtureModbusRtuSlave

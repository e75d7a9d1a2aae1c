#include "fixturemodbusserver.h"

#include "fixturetags.h"
#include "kdatastream.h"
#include "kglobalpath.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QSaveFile>

namespace FixtureModbusServer {

namespace {

using FixtureTags::fail;

// The stream's version word, the count, then address and tag id per entry.
bool writeMap(const QMap<quint16, int> &map, const QString &path, QString *error)
{
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << int(map.size());
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
            out << short(entry.key()) << entry.value();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace

bool write(const QJsonObject &description, const QJsonArray &tags, const QString &appDir, QString *error)
{
    QHash<QString, int> tagIds;
    for (const QJsonValue &tag : tags)
        tagIds.insert(tag["name"].toString(), tag["id"].toInt());
    const QDir compile(QDir(appDir).filePath(COMPILE_PATH));
    const QPair<const char *, const char *> kinds[] = {{"holdingRegisters", "hr_tag_id_map"},
                                                       {"coils", "coil_tag_id_map"},
                                                       {"inputRegisters", "ir_tag_id_map"},
                                                       {"discreteInputs", "discrete_tag_id_map"}};
    for (const auto &kind : kinds) {
        const QJsonObject entries = description.value(QLatin1String(kind.first)).toObject();
        QMap<quint16, int> map;
        for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
            bool isAddress = false;
            const uint address = entry.key().toUInt(&isAddress);
            const QString tag = entry.value().toString();
            if (!isAddress || address > 0xFFFF)
                return fail(error, QStringLiteral("modbusServer %1: \"%2\" is no Modbus address")
                                       .arg(QLatin1String(kind.first), entry.key()));
            if (!tagIds.contains(tag))
                return fail(error, QStringLiteral("modbusServer %1: no tag \"%2\"").arg(QLatin1String(kind.first), tag));
            map.insert(quint16(address), tagIds.value(tag));
        }
        if (!writeMap(map, compile.filePath(QLatin1String(kind.second)), error))
            return false;
    }
    return true;
}

} // namespace FixtureModbusServer

/*
 * Gathers the scan targets by link and writes them, with the file server settings, as one binary
 * record. Tags are resolved before the file is opened, and QSaveFile replaces an existing file
 * only on commit, so a failure leaves the old settings in place.
 */
#include "fixtureserialinput.h"

#include "fixturetags.h"
#include "kdatastream.h"

#include <QDir>
#include <QMap>
#include <QSaveFile>
#include <QStringList>

namespace FixtureSerialInput {

using FixtureTags::fail;

bool write(const QJsonObject &input, const QJsonArray &tags, const QString &appDir, QString *error)
{
    using Targets = QList<QPair<int, QStringList>>;
    // The map groups targets by link and sorts the links. Two targets on link 5 and one on -99 are
    // written as a count of 2 links: -99 with one target, then 5 with two.
    QMap<int, Targets> targets;
    for (const QJsonValue &value : input.value("targets").toArray()) {
        const QJsonObject target = value.toObject();
        const int tagId = FixtureTags::idOf(target.value("tag"), tags);
        if (tagId < 0)
            return fail(error, QStringLiteral("serialInput: no tag %1").arg(target.value("tag").toVariant().toString()));
        QStringList addresses;
        for (const QJsonValue &address : target.value("addresses").toArray())
            addresses << address.toString();
        targets[target.value("link").toInt()].append({tagId, addresses});
    }
    const QJsonObject server = input.value("fileServer").toObject();
    const QDir app(appDir);
    if (!app.mkpath("compile"))
        return fail(error, QStringLiteral("serialInput: cannot make the compile folder in %1").arg(appDir));
    QSaveFile settings(app.filePath("compile/serial"));
    if (!settings.open(QIODevice::WriteOnly))
        return fail(error, settings.errorString());
    {
        // The inner block ends the stream before commit() closes the file under it.
        KDataStream out(&settings, KDataStream::Write);
        out << qint32(input.value("dataLength").toInt()) << qint32(targets.size());
        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            out << qint32(it.key()) << qint32(it.value().size());
            for (const auto &pair : it.value())
                out << qint32(pair.first) << pair.second;
        }
        // The server fields are written even without a server, with the flag in front telling
        // whether there is one, so the layout stays the same. Screen 100 and picture "scanPicture"
        // become "100/scanPicture".
        out << qint32(input.value("mode").toString() == QLatin1String("index") ? 1 : 0) << !server.isEmpty()
            << server.value("host").toString() << qint32(server.value("port").toInt())
            << QStringLiteral("%1/%2").arg(server.value("screen").toInt()).arg(server.value("picture").toString());
    }
    if (!settings.commit())
        return fail(error, settings.errorString());
    return true;
}

} // namespace FixtureSerialInput

/*
 * Builds a one-link project for controls and decodes the action packages that a signal spy
 * recorded. tagWrites() unpacks through the parameter helper, and writtenBytes() formats its
 * result as hex.
 */
#include "tagwritetesting.h"

#include "communicatorcommand.h"
#include "kactionioaccessparameterhelper.h"

#include <QSignalSpy>

QJsonObject offlineLinkProject(const QJsonArray &tags)
{
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}}}},
        {"tags", tags},
    };
}

QList<QPair<QString, QByteArray>> tagWrites(const QSignalSpy &spy)
{
    QList<QPair<QString, QByteArray>> writes;
    for (const QList<QVariant> &call : spy) {
        const KACTION_PACKDATA package = call.at(0).value<KACTION_PACKDATA>();
        CommunicatorCommand command;
        QByteArray bytes;
        int link = -1;
        // first() takes the item with the smallest key, so further items of a package are not
        // reported. The package must not be empty.
        KActionIOAccessParameterHelper::unpackWriteDataKActionMap(package.first(), command, bytes, link);
        writes.append({command.address, bytes});
    }
    return writes;
}

QStringList writtenBytes(const QSignalSpy &spy)
{
    QStringList values;
    for (const auto &write : tagWrites(spy))
        values << QString::fromLatin1(write.second.toHex(' '));
    return values;
}

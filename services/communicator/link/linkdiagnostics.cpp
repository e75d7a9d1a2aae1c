/*
 * Turns priority groups and raw bytes into text for diagnostic output.
 */
#include "linkdiagnostics.h"

#include <QDebug>

QString dump_ptg_commands(const QMap<int, QList<CommunicatorCommand> > &groups)
{
    QString text;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        text += QString::number(group.key()) + QLatin1String(" ( ");
        for (const CommunicatorCommand &command : group.value())
            text += command.stringKey() + QLatin1String(" , ");
        text += QLatin1String(" ); ") + QLatin1String(" : ");
    }
    return text;
}

void DumpByteArray(const QByteArray &bytes)
{
    QString text = QStringLiteral("[");
    // Without the cast to unsigned char, a byte such as 0xab would be sign-extended where char is
    // signed and print as ffffffab.
    for (const char byte : bytes)
        text += QString::asprintf(" %02x", unsigned(static_cast<unsigned char>(byte)));
    text += QLatin1String(" ]");
    qDebug().noquote() << text;
}

#ifndef PLCCLOCKTAGS_H
#define PLCCLOCKTAGS_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Tags of a PLC's clock registers HR50..HR55 on the sample's link 2 (ids 80
// to 85), connected to the panel clock's "S>Year" .. "S>Second", so that the
// PLC sets the panel's clock.
inline void addPlcClockTags(QJsonArray &tags, QJsonObject &connections)
{
    const char *const fields[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("plc_%1").arg(QString::fromLatin1(fields[i]).toLower());
        tags.append(QJsonObject{{"id", 80 + i}, {"name", name}, {"link", 2}, {"type", 4},
                                {"address", QStringLiteral("HR%1").arg(50 + i)}});
        connections.insert(QStringLiteral("S>%1").arg(fields[i]), name);
    }
}

#endif // PLCCLOCKTAGS_H

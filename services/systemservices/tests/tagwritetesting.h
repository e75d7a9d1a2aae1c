#ifndef TAGWRITETESTING_H
#define TAGWRITETESTING_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QSignalSpy;

// A project of one Modbus TCP link (id 2, "PLC1", station 1) that the test
// never connects, with `tags` (rows of the tag table, see FixtureProject):
// enough for controls to pack their tag writes.
QJsonObject offlineLinkProject(const QJsonArray &tags);

// Each tag write a control's KActionSignal carried (the spy's calls): the
// tag's link address and the value bytes.
QList<QPair<QString, QByteArray>> tagWrites(const QSignalSpy &spy);
// The value bytes of each tag write, as spaced hex ("01 00").
QStringList writtenBytes(const QSignalSpy &spy);

#endif // TAGWRITETESTING_H

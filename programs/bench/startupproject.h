#ifndef STARTUPPROJECT_H
#define STARTUPPROJECT_H

#include "tempappdir.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A compiled project on disk for the panel host: one Modbus TCP link per
// slave port, numbered from FirstLinkId, each with the tags t<link>_<n> on
// HR1..HRn (or another area of Extras; their ids counted from 1, past the ids the runtime keeps), and
// the driver plug-in in its drivers folder.
class StartUpProject
{
public:
    static constexpr int FirstLinkId = 2;

    struct Extras
    {
        // The start screen shows this many numeric displays of the first link's tags.
        int displays = 0;
        // Each link's pause between reads.
        int pollIntervalMs = 10;
        // The tags' area and data type: words of holding registers, or
        // "DO" and 0 for coils.
        QString area = QStringLiteral("HR");
        int tagType = 4;
        // More of the fixture description: its "tags" join the links'
        // tags, its other keys ("dataloggers" …) go in as they are.
        QJsonObject description;
    };

    StartUpProject(const QList<quint16> &ports, int tagsPerLink);
    StartUpProject(const QList<quint16> &ports, int tagsPerLink, const Extras &extras);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }
    // The name of the first tag of the first link.
    static QString firstTagName();
    // Every tag's name, link by link.
    static QStringList tagNames(int links, int tagsPerLink);
    // Screen 1 of `Extras::displays`: that many numeric displays in a grid,
    // one per tag of the first link.
    static QJsonObject displayScreen(int count);

private:
    TempAppDir m_app;
    QString m_error;
};

#endif // STARTUPPROJECT_H

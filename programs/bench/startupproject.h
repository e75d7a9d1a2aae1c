#ifndef STARTUPPROJECT_H
#define STARTUPPROJECT_H

#include "tempappdir.h"

#include <QList>
#include <QString>
#include <QStringList>

// A compiled project on disk for the panel host: one Modbus TCP link per
// slave port, each with the tags t<link>_<n> on HR1..HRn, and the driver
// plug-in in its drivers folder. With `displays`, the start screen shows
// that many numeric displays of the first link's tags.
class StartUpProject
{
public:
    StartUpProject(const QList<quint16> &ports, int tagsPerLink, int displays = 0);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }
    // The name of the first tag of the first link.
    static QString firstTagName();
    // Every tag's name, link by link.
    static QStringList tagNames(int links, int tagsPerLink);

private:
    TempAppDir m_app;
    QString m_error;
};

#endif // STARTUPPROJECT_H

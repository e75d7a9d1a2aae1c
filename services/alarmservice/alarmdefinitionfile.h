#ifndef ALARMDEFINITIONFILE_H
#define ALARMDEFINITIONFILE_H

#include <QList>
#include <QString>

class AlarmItem;
class AlarmService;

// The project's alarms as the host loads them: "alarmdefinitions" in the
// compile folder, a project stream (KDataStream) holding the number of
// alarms and then each alarm's record, in the order of their ids.
namespace AlarmDefinitionFile {

// "alarmdefinitions"
QString fileName();
// The file in the compile folder of the running project.
QString path();

// Writes the alarms into `file`; false, with the reason, when it cannot.
bool write(const QString &file, const QList<const AlarmItem *> &items, QString *error = nullptr);

// Adds the project's alarms to the service. A project without the file has
// no alarms; false, with the reason, when the file is there but damaged.
bool load(AlarmService &service, QString *error = nullptr);

} // namespace AlarmDefinitionFile

#endif // ALARMDEFINITIONFILE_H

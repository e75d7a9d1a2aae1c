#ifndef TABLELIVESOURCES_H
#define TABLELIVESOURCES_H

#include <QMap>
#include <QString>

class QObject;

// What the screen loader does for the tables over the services once a
// screen's controls have read their records: it binds each table to the
// live row source of its service. The alarm table shows the alarm service
// itself, the history and current-alarm tables its two models, the device
// information table link control's model and the user table the security
// service's model. A table whose service has no model keeps no source.
namespace TableLiveSources {

// Binds `control` when it is one of those tables; true when it was bound.
bool bind(QObject *control);
// Binds every table among a screen's objects.
void bindAll(const QMap<QString, QObject *> &objects);

} // namespace TableLiveSources

#endif // TABLELIVESOURCES_H

#ifndef TABLELIVESOURCES_H
#define TABLELIVESOURCES_H

#include <QMap>
#include <QString>

#include <functional>

class KTableModelInterface;
class QObject;

// What the screen loader does for the tables over the services once a
// screen's controls have read their records: it binds each table to the
// live row source of its service. The alarm table shows the alarm service
// itself, the history and current-alarm tables its two models, the device
// information table link control's model, the user table the security
// service's model, the data-log table the model of its group, with the
// factory through which its group tag switches groups, and the recipe table
// the recipe runtime's model of its group. A table whose service has no
// model keeps no source.
namespace TableLiveSources {

// Binds `control` when it is one of those tables; true when it was bound.
bool bind(QObject *control);
// Binds every table among a screen's objects.
void bindAll(const QMap<QString, QObject *> &objects);
// Where recipe tables get the model of their group: the recipe runtime,
// while the project's recipes run; null, and recipe tables stay unbound.
void setRecipeTableModels(std::function<KTableModelInterface *(int group)> models);

} // namespace TableLiveSources

#endif // TABLELIVESOURCES_H

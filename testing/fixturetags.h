#ifndef FIXTURETAGS_H
#define FIXTURETAGS_H

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

// What the fixture builder's service sections share.
namespace FixtureTags {

// The id of the tag `named` by name or id among the description's tags;
// -1 when there is none.
int idOf(const QJsonValue &named, const QJsonArray &tags);

// Sets `error` (when given) to `text`; false, for returning.
bool fail(QString *error, const QString &text);

} // namespace FixtureTags

#endif // FIXTURETAGS_H

/*
 * Turns a JSON array of service items into one KAction, converting each item's parameters to
 * variants on the way.
 */
#include "fixtureactions.h"

#include <QJsonObject>

namespace FixtureActions {

namespace {

// JSON has only doubles.
QMap<QString, QVariant> parametersOf(const QJsonObject &object)
{
    QMap<QString, QVariant> parameters;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        // A number that survives the trip through qint64 is whole: 2.0 becomes the int 2, while
        // 2.5 stays a double.
        const bool whole = value.isDouble() && value.toDouble() == double(qint64(value.toDouble()));
        parameters.insert(it.key(), whole ? QVariant(value.toInt()) : value.toVariant());
    }
    return parameters;
}

} // namespace

KAction action(const QJsonArray &items)
{
    KAction result;
    // Numbers the items "0", "1", "2" in array order.
    int order = 0;
    for (const QJsonValue &item : items) {
        QMap<QString, QVariant> parameters = parametersOf(item["parameters"].toObject());
        result.addServiceItem(item["processor"].toString(), item["action"].toString(), item["argument"].toString(),
                              parameters, QString::number(order++));
    }
    return result;
}

} // namespace FixtureActions

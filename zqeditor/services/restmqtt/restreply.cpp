/*
 * Turns received JSON into pairs of name and text. objectMembers() takes the members of the
 * top-level object, publishedTags() the entries of its "tags" array, and both leave out whatever
 * scalarText() refuses. Malformed JSON gives an empty list and no error.
 */
#include "restreply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

namespace RestReply {

namespace {

// A scalar as text; false for the values that name no tag value.
bool scalarText(const QJsonValue &value, QString &text)
{
    switch (value.type()) {
    case QJsonValue::String:
        text = value.toString();
        return true;
    case QJsonValue::Bool:
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    case QJsonValue::Double:
        // The shortest text that reads back as the same number: 7 stays "7", 21.5 stays "21.5".
        text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return true;
    default:
        return false;
    }
}

} // namespace

QList<NamedValue> objectMembers(const QByteArray &body)
{
    QList<NamedValue> members;
    // A parse error or an array at the top gives an empty object, so the loop does not run.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        QString text;
        if (scalarText(it.value(), text))
            members.append({it.key(), text});
    }
    return members;
}

QList<NamedValue> publishedTags(const QByteArray &payload)
{
    QList<NamedValue> values;
    const QJsonArray tags = QJsonDocument::fromJson(payload).object().value(QStringLiteral("tags")).toArray();
    for (const QJsonValue &entry : tags) {
        const QJsonObject tag = entry.toObject();
        const QString name = tag.value(QStringLiteral("tagName")).toString();
        QString text;
        // A missing "v" reads as undefined, which scalarText() refuses.
        if (!name.isEmpty() && scalarText(tag.value(QStringLiteral("v")), text))
            values.append({name, text});
    }
    return values;
}

} // namespace RestReply

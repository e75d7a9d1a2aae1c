#ifndef RESTREPLY_H
#define RESTREPLY_H

#include <QByteArray>
#include <QList>
#include <QString>

// The tag values a peer sends, read with a JSON parser.
namespace RestReply {

// The most a reply's body may hold; a larger one is refused unread.
constexpr qint64 MaxBodyBytes = 1024 * 1024;

// A value named in a reply: a string as it stands, true and false as those
// words, a number as JSON writes it; null, an array or an object as its
// JSON text, which is no value of a tag.
struct NamedValue
{
    QString name;
    QString text;
    bool isValue = true;

    bool operator==(const NamedValue &other) const
    {
        return name == other.name && text == other.text && isValue == other.isValue;
    }
};

// The members of a reply that is one JSON object, in the order of their
// names. Empty for any other body, with why in `fault` (left empty for an
// object).
QList<NamedValue> objectMembers(const QByteArray &body, QString *fault = nullptr);

// The values of an MQTT payload in the form the publishers send
// ({"tags":[{"tagName": name, "v": value}, ...]}), in order; entries
// without a name or a "v" are skipped. Empty for any other payload, with
// why in `fault` when it is no JSON object.
QList<NamedValue> publishedTags(const QByteArray &payload, QString *fault = nullptr);

} // namespace RestReply

#endif // RESTREPLY_H

#ifndef RESTREPLY_H
#define RESTREPLY_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The tag values a peer sends, read with a JSON parser.
namespace RestReply {

using NamedValue = QPair<QString, QString>;

// The members of a reply that is one JSON object, as texts: a string as it
// stands, true and false as those words, a number as JSON writes it. Nested
// arrays and objects, and null, are skipped. Empty for any other body, with
// why in `fault` (left empty for an object).
QList<NamedValue> objectMembers(const QByteArray &body, QString *fault = nullptr);

// The values of an MQTT payload in the form the publishers send
// ({"tags":[{"tagName": name, "v": value}, ...]}), in order; entries
// without a name are skipped. Empty for any other payload, with why in
// `fault` when it is no JSON object.
QList<NamedValue> publishedTags(const QByteArray &payload, QString *fault = nullptr);

} // namespace RestReply

#endif // RESTREPLY_H

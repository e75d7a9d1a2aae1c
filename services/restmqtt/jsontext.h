#ifndef JSONTEXT_H
#define JSONTEXT_H

#include <QByteArray>
#include <QString>

// JSON texts for the tag payloads, always in ASCII: a text is put between
// double quotes with its double quotes, backslashes and control characters
// escaped, and everything beyond ASCII written as \uXXXX, so that a value
// can never end its string early or leave the payload invalid JSON. A text
// without such characters comes out as it stands.
namespace JsonText {

QByteArray string(const QString &text);

} // namespace JsonText

#endif // JSONTEXT_H

#include "restreply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QSet>
#include <QVector>

namespace RestReply {

namespace {

NamedValue named(const QString &name, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return {name, value.toString()};
    case QJsonValue::Bool:
        return {name, value.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    case QJsonValue::Double:
        return {name, QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)};
    case QJsonValue::Array:
        return {name, QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)), false};
    case QJsonValue::Object:
        return {name, QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)), false};
    default:
        return {name, QStringLiteral("null"), false};
    }
}

// The text of the JSON string that starts at `at` (its opening quote), its
// escapes decoded as a JSON parser decodes them; `at` is left after the
// closing quote. False when the string does not end.
bool readString(const QByteArray &text, int &at, QString &value)
{
    value.clear();
    QByteArray pending;  // UTF-8 since the last escape
    for (++at; at < text.size(); ++at) {
        const char c = text.at(at);
        if (c == '"') {
            ++at;
            value += QString::fromUtf8(pending);
            return true;
        }
        if (c != '\\' || at + 1 >= text.size()) {
            pending += c;
            continue;
        }
        value += QString::fromUtf8(pending);
        pending.clear();
        const char escaped = text.at(++at);
        switch (escaped) {
        case 'b': value += QLatin1Char('\b'); break;
        case 'f': value += QLatin1Char('\f'); break;
        case 'n': value += QLatin1Char('\n'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case 't': value += QLatin1Char('\t'); break;
        case 'u':
            value += QChar(text.mid(at + 1, 4).toUShort(nullptr, 16));
            at += qMin(4, text.size() - 1 - at);
            break;
        default: value += QLatin1Char(escaped); break;
        }
    }
    return false;
}

// Whether an object of the JSON text names a member twice. Qt 5.15's
// parser loses the memory of a repeated member's first value when that is
// an array or an object, so a peer that repeats names could make the panel
// leak with every message: such a text is refused before it is parsed.
bool repeatsAName(const QByteArray &text)
{
    QVector<QSet<QString>> objects;  // the names of every open object; an array has none
    QVector<bool> isObject;
    for (int at = 0; at < text.size();) {
        const char c = text.at(at);
        if (c == '{' || c == '[') {
            isObject.append(c == '{');
            objects.append(QSet<QString>());
            ++at;
        } else if (c == '}' || c == ']') {
            if (!isObject.isEmpty()) {
                isObject.removeLast();
                objects.removeLast();
            }
            ++at;
        } else if (c == '"') {
            QString name;
            if (!readString(text, at, name))
                return false;
            int next = at;
            while (next < text.size() && QChar(text.at(next)).isSpace())
                ++next;
            if (next < text.size() && text.at(next) == ':' && !isObject.isEmpty() && isObject.last()) {
                if (objects.last().contains(name))
                    return true;
                objects.last().insert(name);
            }
        } else {
            ++at;
        }
    }
    return false;
}

// The text's object; an empty one, with why in `fault`, when it is none.
QJsonObject parsedObject(const QByteArray &text, QString *fault)
{
    QString why;
    QJsonObject object;
    if (repeatsAName(text)) {
        why = QStringLiteral("it names a member twice");
    } else {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (document.isObject())
            object = document.object();
        else
            why = document.isNull() ? error.errorString() : QStringLiteral("it is no object");
    }
    if (fault)
        *fault = why;
    return object;
}

} // namespace

QList<NamedValue> objectMembers(const QByteArray &body, QString *fault)
{
    QList<NamedValue> members;
    const QJsonObject object = parsedObject(body, fault);
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        members.append(named(it.key(), it.value()));
    return members;
}

QList<NamedValue> publishedTags(const QByteArray &payload, QString *fault)
{
    QList<NamedValue> values;
    const QJsonArray tags = parsedObject(payload, fault).value(QStringLiteral("tags")).toArray();
    for (const QJsonValue &entry : tags) {
        const QJsonObject tag = entry.toObject();
        const QString name = tag.value(QStringLiteral("tagName")).toString();
        const QJsonValue value = tag.value(QStringLiteral("v"));
        if (!name.isEmpty() && !value.isUndefined())
            values.append(named(name, value));
    }
    return values;
}

} // namespace RestReply

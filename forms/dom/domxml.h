#ifndef DOMXML_H
#define DOMXML_H

#include <QString>
#include <QXmlStreamReader>

// What every form element class shares: walking an element's content,
// the error texts, and how numbers and truth values are printed.
namespace DomXml {

// Element nesting that a reader follows; deeper input is refused instead of
// recursing until the stack runs out. Real forms stay far below it.
constexpr int MaximumNesting = 512;

void raiseUnexpectedAttribute(QXmlStreamReader &reader, const QStringRef &name);
void raiseUnexpectedElement(QXmlStreamReader &reader, const QString &tag);

// Counts the elements being read on this thread for as long as it lives and
// raises an error on the reader when they nest too deeply.
class NestingGuard
{
public:
    explicit NestingGuard(QXmlStreamReader &reader);
    ~NestingGuard();
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;
};

// Reads the content of the element the reader stands on, up to and including
// its end element: text that is not white space only is appended to `text`,
// and each child element goes by its lower-cased name to `readChild`, which
// reads it and returns true, or returns false for a name the element does not
// have. Stops at the first error on the reader.
template <typename ReadChild>
void readContent(QXmlStreamReader &reader, QString &text, ReadChild readChild)
{
    const NestingGuard nesting(reader);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString tag = reader.name().toString().toLower();
            if (!readChild(tag))
                raiseUnexpectedElement(reader, tag);
            break;
        }
        case QXmlStreamReader::EndElement:
            return;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                text += reader.text();
            break;
        default:
            break;
        }
    }
}

inline bool toBool(const QStringRef &text) { return text == QLatin1String("true"); }
inline bool toBool(const QString &text) { return text == QLatin1String("true"); }

inline QString fromBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString fromFloat(float value) { return QString::number(value, 'f', 8); }
inline QString fromDouble(double value) { return QString::number(value, 'f', 15); }

} // namespace DomXml

#endif // DOMXML_H

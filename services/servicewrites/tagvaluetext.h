#ifndef TAGVALUETEXT_H
#define TAGVALUETEXT_H

#include <QByteArray>
#include <QString>

class TagSystem;

// Tag values as text: what the services and the host's command line write,
// and what the host prints.
namespace TagValueText {

// The raw bytes of `text` for tag `id`: a bit takes 0, 1, false or true;
// integers take a decimal number that fits the tag's type; FLOAT and DOUBLE
// take a number in range; an Ascii tag takes a text of at most its length.
// False, with the reason, for anything else.
bool toBytes(const TagSystem &tags, int id, const QString &text, QByteArray &bytes, QString *error);

// The value of the raw bytes of tag `id` as text.
QString fromBytes(const TagSystem &tags, int id, const QByteArray &bytes);

// The same for one tag's values again and again, its type looked up once:
// a watch turns thousands of values a second into text. A recipe tag's
// type follows the recipe, so it is looked up each time.
class Reader
{
public:
    Reader(const TagSystem &tags, int id);
    // Writes the text into `text`, reusing its characters where it can.
    void read(const QByteArray &bytes, QString &text) const;

private:
    const TagSystem &m_tags;
    const int m_id;
    const bool m_fixedType;
    int m_type = 0;
    int m_asciiLength = 0;
};

} // namespace TagValueText

#endif // TAGVALUETEXT_H

/*
 * Builds a print job in one pass over the command file, where `open` holds the state: null while
 * bytes are copied, otherwise the kind of placeholder whose index is being collected.
 * placeholderAt recognises an opening, and the closing parenthesis turns the index into a value. A
 * failure returns at once with empty bytes and a reason, so no partial job comes out.
 */
#include "labelvalues.h"

namespace {

// How a placeholder kind is written and bounded.
struct Placeholder
{
    char letter;
    int maxIndexBytes;
    int count;
    const char *rangeText;
    const char *unclosedText;
};

const Placeholder numberPlaceholder = {'V', 4, LabelValues::NumberCount, "exceed the range of V tags",
                                       "V tag parentheses incomplete in command file, unable to print"};
const Placeholder stringPlaceholder = {'S', 3, LabelValues::StringCount, "exceed the range of S tags",
                                       "S tag parentheses incomplete in command file, unable to print"};

QString placeholderText(const Placeholder &kind, const QByteArray &index)
{
    return QStringLiteral("(#%1%2)").arg(QLatin1Char(kind.letter)).arg(QString::fromLatin1(index));
}

// The placeholder that starts at `at`, or null.
const Placeholder *placeholderAt(const QByteArray &file, int at)
{
    // The size test comes before the look at the next byte, so "(#" at the end of the file is
    // plain text.
    if (file.at(at) != '(' || at + 2 >= file.size() || file.at(at + 1) != '#')
        return nullptr;
    switch (file.at(at + 2)) {
    case 'V':
        return &numberPlaceholder;
    case 'S':
        return &stringPlaceholder;
    default:
        return nullptr;
    }
}

} // namespace

LabelJob LabelJob::fill(const QByteArray &commandFile, const LabelValues &values)
{
    LabelJob job;
    const Placeholder *open = nullptr;
    QByteArray index;
    for (int at = 0; at < commandFile.size(); ++at) {
        if (!open) {
            open = placeholderAt(commandFile, at);
            if (open) {
                index.clear();
                // With the loop's own step this lands behind the letter: for "(#V3)" at 0, the
                // next byte looked at is the 3 at 3.
                at += 2;
            } else {
                job.bytes.append(commandFile.at(at));
            }
            continue;
        }
        const char byte = commandFile.at(at);
        if (byte != ')') {
            // "(#V20000)" fails at its fifth index byte, so the message shows the four collected
            // by then, "(#V2000)".
            if (index.size() == open->maxIndexBytes)
                return {QByteArray(), placeholderText(*open, index) + QStringLiteral(" has invalid length")};
            index.append(byte);
            continue;
        }
        // An index that is no number names the first entry.
        const int n = index.toInt();
        if (n < 0 || n >= open->count)
            return {QByteArray(), placeholderText(*open, index) + QLatin1Char(' ') + QLatin1String(open->rangeText)};
        // Inserted values are not scanned again: a string holding "(#V1)" is printed as those five
        // bytes.
        if (open == &numberPlaceholder)
            job.bytes.append(QByteArray::number(values.numbers[n]));
        else
            job.bytes.append(values.strings[n]);
        open = nullptr;
    }
    // The file ended inside an index, as in "x(#V3".
    if (open)
        return {QByteArray(), QLatin1String(open->unclosedText)};
    return job;
}

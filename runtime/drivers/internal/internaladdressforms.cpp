/*
 * Sorts a text by matching it whole against four mutually exclusive patterns; only the count of
 * digits limits the number, so "@999999" is a SegmentWord.
 */
#include "internaladdressforms.h"

#include <QRegularExpression>

namespace InternalAddressForms {

Form of(const QString &text)
{
    // \z matches at the very end only, where $ would also accept "@3" followed by a line feed.
    static const QRegularExpression segmentWord(QStringLiteral("\\A@\\d{1,6}\\z"));
    static const QRegularExpression segmentBit(QStringLiteral("\\A@\\d{1,6}\\.[0-9a-f]\\z"));
    static const QRegularExpression framWord(QStringLiteral("\\A\\$\\d{1,4}\\z"));
    static const QRegularExpression framBit(QStringLiteral("\\A\\$\\d{1,4}\\.[0-9a-f]\\z"));
    if (segmentWord.match(text).hasMatch())
        return Form::SegmentWord;
    if (segmentBit.match(text).hasMatch())
        return Form::SegmentBit;
    if (framWord.match(text).hasMatch())
        return Form::FramWord;
    if (framBit.match(text).hasMatch())
        return Form::FramBit;
    return Form::None;
}

} // namespace InternalAddressForms

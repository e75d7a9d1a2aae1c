/*
 * Builds the theme brush and the text that the containers start with.
 */
#include "containerlooks.h"

#include "armrecords.h"

namespace ContainerLooks {

KBrush themeBrush(int colorIndex)
{
    KBrush brush;
    brush.setKColor(KColor(colorIndex));
    return brush;
}

I18nString everyLanguage(const QString &text, const QFont &font)
{
    I18nString result;
    // Fills text, font, colour and alignment for each language index, so switching the language
    // changes nothing that is shown.
    for (int language = 0; language < armI18nString::Languages; ++language) {
        result.setString(language, text);
        result.setFont(language, font);
        result.setColor(language, KColor(QColor(Qt::black)));
        result.setTextAlignment(language, 4);  // centre
    }
    return result;
}

} // namespace ContainerLooks

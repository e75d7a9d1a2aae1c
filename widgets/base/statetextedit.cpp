#include "statetextedit.h"

#include "armrecords.h"
#include "kcolor.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kcontrolenums.h"

QColor StateTextEdit::paintingColor(bool blinking, const QColor &compiledColor, const QColor &compiledBackground) const
{
    if (blinking) {
        const QColor alternate = background.value_or(compiledBackground);
        if (alternate.isValid())
            return alternate;
    }
    return color.value_or(compiledColor);
}

QColor StateTextEdit::themeColor(const KColor &color, const KColorMapping *theme)
{
    return theme ? theme->getColor(color) : color.getColor();
}

I18nString StateTextEdit::source(const QString &text, const QFont &fallbackFont) const
{
    I18nString i18n;
    for (int language = 0; language < armI18nString::Languages; ++language) {
        i18n.setString(language, text);
        i18n.setFont(language, font.value_or(fallbackFont));
        i18n.setColor(language, KColor(color.value_or(QColor(Qt::black))));
        if (background)
            i18n.setBKColor(language, KColor(*background));
        if (position) {
            i18n.setPoint(language, position->x(), position->y());
            i18n.setTextType(language, 1);
        }
        i18n.setTextAlignment(language, alignment.value_or(KMultiStateControlEnums::Center));
    }
    return i18n;
}

void StateTextEdit::applyTo(armI18nString &text, KCompiledData *pool) const
{
    for (int language = 0; language < armI18nString::Languages; ++language) {
        const bool picture = text.isImageType(language);
        if (font && !picture)
            text.font[language] = pool->getObjId(*font);
        if (color)
            text.color[language] = pool->getObjId(*color);
        if (background)
            text.backgroundColor[language] = pool->getObjId(*background);
        if (position && !picture) {
            text.pointX[language] = position->x();
            text.pointY[language] = position->y();
            text.textType[language] = 1;
        }
        if (alignment)
            text.textAlignment[language] = *alignment;
    }
}

#ifndef STATETEXTEDIT_H
#define STATETEXTEDIT_H

#include "i18nstring.h"

#include <QColor>
#include <QFont>
#include <QPoint>

#include <optional>

struct armI18nString;
class KColor;
class KColorMapping;
class KCompiledData;

// What the editor changed on the text of one state of a control. Each part
// stands before the compiled record's value while the screen is edited and
// goes into the record, the same in every language, when it is compiled.
struct StateTextEdit
{
    std::optional<QFont> font;
    std::optional<QColor> color;
    std::optional<QColor> background;
    std::optional<QPoint> position;
    std::optional<int> alignment;

    bool isEmpty() const { return !font && !color && !background && !position && !alignment; }

    // The colour the text is painted in: while the font blinks the edited
    // or compiled alternate colour, when there is one; else the text colour.
    QColor paintingColor(bool blinking, const QColor &compiledColor, const QColor &compiledBackground) const;

    // The colour an edited KColor stands for under the control's theme.
    static QColor themeColor(const KColor &color, const KColorMapping *theme);

    // A text typed in the editor for the compiler: `text` in every language,
    // with the edited parts over `fallbackFont`, black and centred.
    I18nString source(const QString &text, const QFont &fallbackFont) const;
    // A compiled text with the edited parts put into every language; a
    // language whose text is a picture keeps its font.
    void applyTo(armI18nString &text, KCompiledData *pool) const;
};

#endif // STATETEXTEDIT_H

/*
 * Gives a label its fill, border and text colours as theme indexes, and renews its style sheet
 * before each paint. A theme change therefore shows at the next paint, not at the moment it is
 * made.
 */
#include "kkeyboardlabel.h"

#include "themeindex.h"

namespace {

constexpr int LabelFillColor = 30;
constexpr int LabelLineColor = 18;
constexpr int LabelFontColor = 6;

} // namespace

KKeyboardLabel::KKeyboardLabel(QWidget *parent)
    : QLabel(parent)
{
    setPrimitive(true);
    // The sheet selects by this property, so it is set before the first sheet is made.
    setProperty("objID", objID());
    KColorThemeObjectBase::setFillBrush(KeyboardThemeIndex::brush(LabelFillColor));
    KColorThemeObjectBase::setLinePen(KeyboardThemeIndex::pen(LabelLineColor));
    KColorThemeObjectBase::setFontPen(KeyboardThemeIndex::pen(LabelFontColor));
    setIndexStyleSheet();
}

KKeyboardLabel::~KKeyboardLabel() = default;

void KKeyboardLabel::paintEvent(QPaintEvent *event)
{
    // The theme may have changed or been switched off since the last paint.
    KColorThemeQtWidget::setStyleSheet(this);
    QLabel::paintEvent(event);
}

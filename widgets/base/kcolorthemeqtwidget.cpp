/*
 * Colours a plain Qt widget by turning its brushes and pens into style sheet text. Setters rebuild
 * a sheet of colour indices, and setStyleSheet() later translates it through the theme and applies
 * it. The setters do not touch the widget, so a change shows at the next setStyleSheet() call.
 */
#include "kcolorthemeqtwidget.h"

#include "kcolormanagement.h"
#include "kcolormapping.h"
#include "kcolorthemewidget.h"
#include "kgradient.h"
#include "kstandardcolortheme.h"

#include <QStringList>
#include <QWidget>

KColorMapping *KColorThemeQtWidget::defaultColorTheme()
{
    // Until setStyleSheet() has been given a widget there are no parents to search, so the global
    // default theme answers.
    if (!m_target)
        return KColorManagement::getGlobalManagement()->getDefaultColorTheme();
    return KColorThemeWidget::defaultColorTheme(m_target);
}

void KColorThemeQtWidget::setFillBrush(const KBrush &brush)
{
    KColorThemeObjectBase::setFillBrush(brush);
    setIndexStyleSheet();
}

void KColorThemeQtWidget::setLinePen(const KPen &pen)
{
    KColorThemeObjectBase::setLinePen(pen);
    setIndexStyleSheet();
}

void KColorThemeQtWidget::setFontPen(const KPen &pen)
{
    KColorThemeObjectBase::setFontPen(pen);
    setIndexStyleSheet();
}

QString KColorThemeQtWidget::objID() const
{
    return QString::number(quint64(quintptr(this)));
}

void KColorThemeQtWidget::setIndexStyleSheet()
{
    QStringList lines;
    // Qt applies a widget's sheet to its children too; the selector limits these rules to the
    // widget with the matching property.
    lines << QStringLiteral("[objID = \"") + objID() + QStringLiteral("\" ] {");
    const KBrush fill = fillBrush();
    if (fill.type() == KBrush::ColorType)
        lines << QStringLiteral("background-color:") + fill.color().getDescriptionStringType1() + QLatin1Char(';');
    else if (fill.type() == KBrush::GradientType && fill.gradient())
        lines << QStringLiteral("background-color:") + fill.gradient()->getDescriptionStringType1() + QLatin1Char(';');
    const KPen line = linePen();
    // A pen width of 0 still gives a border of 1px, and a width of 3 gives 3px. Qt::NoPen leaves
    // the border rule out.
    if (line.brush().type() == KBrush::ColorType && line.pen().style() != Qt::NoPen)
        lines << QStringLiteral("border:%1px solid ").arg(qMax(1, line.pen().width()))
                     + line.brush().color().getDescriptionStringType1() + QLatin1Char(';');
    lines << QStringLiteral("color:") + fontPen().brush().color().getDescriptionStringType1() + QLatin1Char(';');
    lines << QStringLiteral("}");
    m_indexStyleSheet = lines.join(QLatin1Char('\n'));
}

void KColorThemeQtWidget::setStyleSheet(QWidget *widget)
{
    // Set before the theme is fetched, since defaultColorTheme() starts its search from m_target.
    m_target = widget;
    if (!widget)
        return;
    KColorMapping *theme = colorTheme() ? defaultColorTheme() : nullptr;
    const QString sheet = theme ? theme->replaceColorFormat1(m_indexStyleSheet, Qt::black) : QString();
    // Called from paint events: setting an unchanged sheet would re-polish
    // the widget and paint it again without end.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

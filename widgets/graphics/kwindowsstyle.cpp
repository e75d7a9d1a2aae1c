/*
 * Asks the wrapped Windows style for each metric first and adds to two of the answers, so the
 * larger sizes follow whatever the base style reports.
 */
#include "kwindowsstyle.h"

#include <QStyleFactory>

KWinDowsStyle::KWinDowsStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

int KWinDowsStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_SliderLength:
        return base + 10;
    case PM_TitleBarHeight:
        return base + 20;
    default:
        return base;
    }
}

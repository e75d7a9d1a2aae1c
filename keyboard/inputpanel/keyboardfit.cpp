/*
 * Scales a fixed-geometry keyboard down by one factor, the smaller of the width and height ratios.
 * An 800x480 keyboard on a 400x300 screen has 0.5 and 0.625, so it becomes 400x240.
 */
#include "keyboardfit.h"

#include <QLayout>
#include <QWidget>

#include <cmath>

namespace {

int scaled(int length, double factor)
{
    // Rounds down, so that no length comes out above its exact share: 75 at 0.5 gives 37.
    return int(std::floor(length * factor));
}

QSize scaled(const QSize &size, double factor)
{
    // QWIDGETSIZE_MAX stands for no limit and stays so.
    const auto one = [factor](int length) { return length >= QWIDGETSIZE_MAX ? length : scaled(length, factor); };
    return QSize(one(size.width()), one(size.height()));
}

void scaleWidget(QWidget *widget, double factor)
{
    // Read before the limits change, because a lower maximum resizes the widget at once. The new
    // limits must precede setGeometry, which the old minimum would hold back.
    const QRect geometry = widget->geometry();
    widget->setMinimumSize(scaled(widget->minimumSize(), factor));
    widget->setMaximumSize(scaled(widget->maximumSize(), factor));
    // A layout places its widgets itself (the pages of a stacked widget).
    const QWidget *parent = widget->parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(widget) >= 0)
        return;
    widget->setGeometry(scaled(geometry.x(), factor), scaled(geometry.y(), factor), scaled(geometry.width(), factor),
                        scaled(geometry.height(), factor));
    // A widget without a font of its own inherits its parent's scaled one; scaling it again would
    // turn 20 points at 0.5 into 5 instead of 10.
    if (widget->testAttribute(Qt::WA_SetFont)) {
        QFont font = widget->font();
        // A font sized in pixels reports -1 points, and the reverse. Pixel sizes stay at least 1,
        // as Qt rejects 0.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * factor);
        else if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, scaled(font.pixelSize(), factor)));
        widget->setFont(font);
    }
}

} // namespace

void KeyboardFit::shrinkToFit(QWidget *keyboard, const QSize &screen)
{
    const QSize size = keyboard->size();
    if (screen.isEmpty() || (size.width() <= screen.width() && size.height() <= screen.height()))
        return;
    const double factor = qMin(double(screen.width()) / size.width(), double(screen.height()) / size.height());
    // Parents before their children: a child's limits never exceed its parent's.
    const QList<QWidget *> inside = keyboard->findChildren<QWidget *>();
    for (QWidget *widget : inside)
        scaleWidget(widget, factor);
    // Limits first: a keyboard with fixed size would ignore the resize.
    keyboard->setMinimumSize(scaled(keyboard->minimumSize(), factor));
    keyboard->setMaximumSize(scaled(keyboard->maximumSize(), factor));
    keyboard->resize(scaled(size, factor));
}

/*
 * Keeps a colour index that a paint turns into a fill and a mouse release moves on by one. After
 * the release at the last index the widget deletes itself, so it must be created with new.
 */
#include "kpixeltestwidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// The colour that shows last; its release ends the test.
const int lastColourIndex = 4;

} // namespace

KPixelTestWidget::KPixelTestWidget(QWidget *parent)
    : QWidget(parent)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

void KPixelTestWidget::run()
{
    show();
    raise();
}

QColor KPixelTestWidget::currentColour() const
{
    switch (colourIndex) {
    case 0:
        return Qt::white;
    case 1:
        return Qt::black;
    case 2:
        return Qt::red;
    case 3:
        return Qt::blue;
    default:
        return Qt::green;
    }
}

void KPixelTestWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentColour());
}

void KPixelTestWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (colourIndex == lastColourIndex) {
        hide();
        // The deletion waits for the event loop, so the member access below still finds a live
        // object.
        deleteLater();
    }
    ++colourIndex;
    repaint();
}

/*
 * Paints itself black and emits touched() on a mouse release or, through an application-wide event
 * filter held from show to hide, on a key press.
 */
#include "screensaverscreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

ScreenSaverScreen::ScreenSaverScreen(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

void ScreenSaverScreen::mouseReleaseEvent(QMouseEvent *)
{
    emit touched();
}

void ScreenSaverScreen::showEvent(QShowEvent *event)
{
    // Keys go to the widget with the focus, which need not be this one, so they are watched at the
    // application.
    QCoreApplication::instance()->installEventFilter(this);
    QWidget::showEvent(event);
}

void ScreenSaverScreen::hideEvent(QHideEvent *event)
{
    QCoreApplication::instance()->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool ScreenSaverScreen::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        emit touched();
    return false;
}

void ScreenSaverScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

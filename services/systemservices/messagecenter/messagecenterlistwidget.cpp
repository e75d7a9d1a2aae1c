/*
 * Lays scroll buttons and a position label over a list and keeps them in step with the scroll bar.
 * A button click becomes a wheel event, so clicks and a real wheel take the same path through
 * wheelEvent(), but only clicks emit scrollClicked().
 */
#include "messagecenterlistwidget.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

// Outside any namespace: the macro declares the resource's init function.
static void initResources()
{
    Q_INIT_RESOURCE(messagecenter);
}

namespace {

// One press of a scroll button turns the wheel this far.
constexpr int ScrollStep = 200;

} // namespace

MessageCenterListWidget::MessageCenterListWidget(QWidget *parent)
    : QListWidget(parent)
    , m_upButton(new QPushButton(this))
    , m_downButton(new QPushButton(this))
    , m_positionLabel(new QLabel(this))
{
    // Must come before the icons are loaded: a static library's resources are not registered by
    // themselves.
    initResources();
    m_upButton->setIcon(QIcon(QStringLiteral(":/images/up_arrow.png")));
    m_downButton->setIcon(QIcon(QStringLiteral(":/images/down_arrow.png")));
    m_positionLabel->setAutoFillBackground(true);
    m_positionLabel->setAlignment(Qt::AlignCenter);
    connect(m_upButton, &QPushButton::clicked, this, &MessageCenterListWidget::previousClicked);
    connect(m_downButton, &QPushButton::clicked, this, &MessageCenterListWidget::nextClicked);
    hideScroll();
}

void MessageCenterListWidget::determineScrollVisible()
{
    const int entries = count();
    // The first row's height stands for all rows, so its widget must be set before this runs. Nine
    // rows of 61 need 549 pixels.
    if (entries <= 1 || entries * itemWidget(item(0))->height() <= height()) {
        hideScroll();
        return;
    }
    // Counts from 1 and skips a row cut off at the top: scrolled by 100, rows of 61 start at -100,
    // -39 and 22, which gives 3.
    int firstInView = 0;
    for (int row = 0; row < entries; ++row) {
        if (visualItemRect(item(row)).top() >= 0) {
            firstInView = row + 1;
            break;
        }
    }
    m_positionLabel->setText(QStringLiteral("%1/%2").arg(firstInView).arg(entries));
    m_positionLabel->show();
    const QScrollBar *bar = verticalScrollBar();
    m_upButton->setVisible(bar->value() != bar->minimum());
    m_downButton->setVisible(bar->value() != bar->maximum());
}

void MessageCenterListWidget::wheelEvent(QWheelEvent *event)
{
    // The base class moves the scroll bar, which the next call reads.
    QListWidget::wheelEvent(event);
    determineScrollVisible();
}

void MessageCenterListWidget::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    m_upButton->setFixedSize(w + 3, 30);
    m_upButton->move(0, 0);
    m_downButton->setFixedSize(w + 3, 30);
    m_downButton->move(0, h - 25);
    m_positionLabel->setFixedSize(60, 30);
    m_positionLabel->move(w - 56, h - 25);
}

void MessageCenterListWidget::previousClicked()
{
    scrollBy(ScrollStep);
}

void MessageCenterListWidget::nextClicked()
{
    scrollBy(-ScrollStep);
}

void MessageCenterListWidget::scrollBy(int delta)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    QWheelEvent wheel(centre, mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered before sendEvent() returns, so the event can live on the stack and the list has
    // scrolled when the signal goes out.
    QApplication::sendEvent(viewport(), &wheel);
    emit scrollClicked();
}

void MessageCenterListWidget::hideScroll()
{
    m_upButton->hide();
    m_downButton->hide();
    m_positionLabel->hide();
}

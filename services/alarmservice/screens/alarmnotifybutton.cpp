/*
 * Keeps a push button and its count badge aligned whenever the widget's size or the badge's text
 * changes. The constructor, setCount() and resizeEvent() all go through adjustChildSize(), which
 * places both children and refreshes the size that minimumSizeHint() reports. Blinking is separate
 * from the layout: a repeating timer changes the button's palette.
 */
#include "alarmnotifybutton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

AlarmNotifyButton::AlarmNotifyButton(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    initBadge();
    initButton(text);
    // Both children must exist by now, as adjustChildSize() reads their sizes.
    adjustChildSize(m_sizeHint);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void AlarmNotifyButton::initBadge()
{
    m_badge = new QLabel(QStringLiteral("1"), this);
    m_badge->setObjectName(QStringLiteral("badge"));
    QFont font = m_badge->font();
    font.setWeight(QFont::Bold);
    font.setPointSize(12);
    m_badge->setFont(font);
    m_badge->setStyleSheet(QStringLiteral("border-radius: 10px; border-style: solid; border-color: white; "
                                          "border-width: 2px ;background-color: red; padding: 6px; "
                                          "border-width: 2px;  color: white;"));
    m_badge->setAutoFillBackground(true);
    m_badge->show();
}

void AlarmNotifyButton::initButton(const QString &text)
{
    m_button = new QPushButton(text, this);
    m_button->setObjectName(QStringLiteral("button"));
    connect(m_button, &QPushButton::clicked, this, &AlarmNotifyButton::clicked);
    m_button->show();
}

// The button keeps its size: the widget grows or shrinks with the badge,
// which stays whole on the button's corner.
void AlarmNotifyButton::setCount(int count)
{
    m_count = count;
    const QSize before = m_badge->size();
    m_badge->setText(QString::number(count));
    m_badge->adjustSize();
    const QSize growth = m_badge->size() - before;
    resize(width() + growth.width(), height() + growth.height() / 2);
    // Needed besides resize(): a hidden widget gets its resize event only when it is shown, and an
    // unchanged size brings none.
    adjustChildSize(m_sizeHint);
}

void AlarmNotifyButton::setBlink(bool on)
{
    m_blink = on;
    if (on && !m_blinkTimer)
        initBlinkTimer();
}

void AlarmNotifyButton::initBlinkTimer()
{
    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setInterval(BlinkIntervalMs);
    connect(m_blinkTimer, &QTimer::timeout, this, &AlarmNotifyButton::blinkBackground);
    m_blinkTimer->start();
}

void AlarmNotifyButton::blinkBackground()
{
    QPalette palette = m_button->palette();
    const QColor text = palette.color(QPalette::ButtonText);
    // Inverting twice restores the colour: black (0, 0, 0) turns white (255, 255, 255), then black
    // again at the next timeout.
    const QColor inverse(255 - text.red(), 255 - text.green(), 255 - text.blue(), text.alpha());
    palette.setBrush(QPalette::All, QPalette::ButtonText, QBrush(inverse, Qt::SolidPattern));
    m_button->setPalette(palette);
    m_button->setAutoFillBackground(true);
}

// The badge sits on the button's top-right corner, half its height above it.
void AlarmNotifyButton::adjustChildSize(QSize &sizeHint)
{
    const QSize badge = m_badge->size();
    const QSize button = m_button->size();
    // In a widget of 200 x 60 with a badge of 30 x 28 the overlap is 14: the button gets 170 x 46
    // at (14, 14), the badge goes to (170, 0).
    const int overlap = badge.height() / 2;
    sizeHint = QSize(button.width() + badge.width() / 2, button.height() + overlap);
    m_button->resize(width() - badge.width(), height() - overlap);
    m_button->move(overlap, overlap);
    m_badge->move(width() - badge.width(), 0);
    // The button was created after the badge and would otherwise be stacked above it.
    m_badge->raise();
}

void AlarmNotifyButton::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->pos();
    QWidget::mousePressEvent(event);
}

void AlarmNotifyButton::mouseMoveEvent(QMouseEvent *event)
{
    // With the widget at (100, 50), a press at (10, 10) dragged to (15, 12) gives the offset (5,
    // 2), which mapToParent() turns into the new place (105, 52).
    if (event->buttons() & Qt::LeftButton)
        move(mapToParent(event->pos() - m_pressPosition));
    QWidget::mouseMoveEvent(event);
}

void AlarmNotifyButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adjustChildSize(m_sizeHint);
}

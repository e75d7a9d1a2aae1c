/*
 * Each label sets a picture from the bar's icon set in its constructor, so it has one before any
 * slot is called. The alarm and buzzer slots swap the picture, while the backlight slot only
 * records a level.
 */
#include "panellabels.h"

#include "platform.h"

#include <QPainter>

AlarmLabel::AlarmLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent)
    : StatusLabel(orientation, iconSet, parent)
{
    setPixmap(fromIconSet(QStringLiteral("warn-e.png")));
}

void AlarmLabel::gotAlarmCount(int count)
{
    m_count = count;
    // The number is painted separately from the picture, so a step from 2 to 3 needs a repaint
    // although the icon stays warn-q.png. Zero and negative counts take the empty triangle.
    setPixmap(fromIconSet(count < 1 ? QStringLiteral("warn-e.png") : QStringLiteral("warn-q.png")));
    update();
}

void AlarmLabel::paintEvent(QPaintEvent *event)
{
    // The base class draws the icon first; the number would vanish under it otherwise.
    StatusLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_count));
}

BuzzerLabel::BuzzerLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent)
    : StatusLabel(orientation, iconSet, parent)
{
    gotBuzzerState(false);
}

void BuzzerLabel::gotBuzzerState(bool on)
{
    setPixmap(fromIconSet(on ? QStringLiteral("buzzer-on.png") : QStringLiteral("buzzer-off.png")));
}

BatteryLabel::BatteryLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent)
    : StatusLabel(orientation, iconSet, parent)
{
    setPixmap(fromIconSet(QStringLiteral("batt-off.png")));
}

BacklightLabel::BacklightLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent)
    : StatusLabel(orientation, iconSet, parent)
{
    setPixmap(fromIconSet(QStringLiteral("backlight-on.png")));
    Platform *platform = Platform::getInstance();
    if (platform->isX86HMI()) {
        // The starting level is cut to a whole number, so 52 gives 10.
        m_level = platform->BacklightLevel() / 5;
        connect(platform, &Platform::backlightChanged_5, this, &BacklightLabel::backlightChanged);
    }
}

void BacklightLabel::backlightChanged(int level)
{
    m_level = level;
    update();
}

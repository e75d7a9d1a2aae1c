#ifndef PANELLABELS_H
#define PANELLABELS_H

#include "statuslabel.h"

// The alarm icon with the number of active alarms over it: an empty
// triangle while none is active, a filled one otherwise.
class AlarmLabel : public StatusLabel
{
    Q_OBJECT

public:
    AlarmLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);

    int alarmCount() const { return m_count; }

public slots:
    void gotAlarmCount(int count);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
};

// The buzzer icon, on or off.
class BuzzerLabel : public StatusLabel
{
    Q_OBJECT

public:
    BuzzerLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);

public slots:
    void gotBuzzerState(bool on);
};

// The battery icon.
class BatteryLabel : public StatusLabel
{
    Q_OBJECT

public:
    BatteryLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);
};

// The backlight icon. On an x86 panel it follows the platform's backlight
// level (in fifths); the picture stays the same.
class BacklightLabel : public StatusLabel
{
    Q_OBJECT

public:
    BacklightLabel(BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);

    int level() const { return m_level; }

public slots:
    void backlightChanged(int level);

private:
    int m_level = 0;
};

#endif // PANELLABELS_H

#include "clocklabels.h"

#include "clock.h"

DateLabel::DateLabel(BarClock clock, BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent)
    : StatusLabel(orientation, iconSet, parent)
    , m_clock(std::move(clock))
{
    refreshStatus();
}

void DateLabel::refreshStatus()
{
    if (orientation() == BAR_VERTICAL)
        setText(Clock::instance()->currentDateTime().toString(QStringLiteral("MM/dd")));
    else
        setText(m_clock().toString(QStringLiteral("yyyy/MM/dd")));
}

TimeLabel::TimeLabel(BarClock clock, BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent)
    : StatusLabel(orientation, iconSet, parent)
    , m_clock(std::move(clock))
{
    refreshStatus();
}

void TimeLabel::refreshStatus()
{
    setText(m_clock().toString(QStringLiteral("hh:mm")));
}

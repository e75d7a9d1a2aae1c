#ifndef CLOCKLABELS_H
#define CLOCKLABELS_H

#include "statuslabel.h"

#include <QDateTime>

#include <functional>

// The bar's clock as the date and time labels read it.
using BarClock = std::function<QDateTime()>;

// The date: "yyyy/MM/dd" of the bar's clock along a horizontal bar, the
// current "MM/dd" down a vertical one.
class DateLabel : public StatusLabel
{
    Q_OBJECT

public:
    DateLabel(BarClock clock, BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);

    void refreshStatus() override;

private:
    BarClock m_clock;
};

// The time of the bar's clock, "hh:mm".
class TimeLabel : public StatusLabel
{
    Q_OBJECT

public:
    TimeLabel(BarClock clock, BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);

    void refreshStatus() override;

private:
    BarClock m_clock;
};

#endif // CLOCKLABELS_H

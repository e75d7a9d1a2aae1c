/*
 * Counts a delay down in one-second timer ticks: start fills and shows the bar, onTimer lowers it,
 * and the last tick hides it and emits timeup.
 */
#include "kdelayprogressbar.h"

KDelayProgressBar::KDelayProgressBar()
{
    connect(&m_timer, &QTimer::timeout, this, &KDelayProgressBar::onTimer);
    setWindowFlags(Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    setMaximumHeight(10);
    setMaximumWidth(100);
    setTextVisible(false);
}

void KDelayProgressBar::start(int seconds)
{
    m_delaySeconds = seconds;
    setRange(0, seconds);
    setValue(seconds);
    show();
    m_ticks = 0;
    m_timer.start(1000);
}

void KDelayProgressBar::stop()
{
    hide();
    m_timer.stop();
}

void KDelayProgressBar::onTimer()
{
    ++m_ticks;
    if (m_ticks < m_delaySeconds) {
        setValue(m_delaySeconds - m_ticks);
        return;
    }
    // For 3 seconds the bar shows 2, then 1, and the third tick lands here. Stopping comes before
    // the signal, so a slot that calls start again keeps its new count.
    m_timer.stop();
    hide();
    emit timeup();
}

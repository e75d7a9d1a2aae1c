#ifndef KDELAYPROGRESSBAR_H
#define KDELAYPROGRESSBAR_H

#include <QProgressBar>
#include <QTimer>

// The small bar beside the finger that counts a press delay down, one step a
// second, and reports time-up when the operator held long enough. A
// frameless top-level window; hidden while idle.
class KDelayProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit KDelayProgressBar();

    // Shows a full bar and counts `seconds` down; restarts a running count.
    void start(int seconds);
    // Hides the bar without time-up.
    void stop();
    bool isActivate() const { return m_timer.isActive(); }

    int delaySec() const { return m_delaySeconds; }
    void setDelaySec(int seconds) { m_delaySeconds = seconds; }

signals:
    void timeup();

protected slots:
    void onTimer();

private:
    int m_delaySeconds = 3;
    QTimer m_timer;
    int m_ticks = 0;
};

#endif // KDELAYPROGRESSBAR_H

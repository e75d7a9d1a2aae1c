#ifndef PORTLABEL_H
#define PORTLABEL_H

#include "statuslabel.h"

class ClockTimer;
class CommunicatorInterface;

// The lamp of one link ("COM1" to "COM3", "ETH"): every 300 ms it looks at
// the link it watches. A suspended link shows the busy picture; a link whose
// I/O counter moved since the last look blinks between the activity and the
// idle picture, one step a look; a quiet link shows idle. A lamp without a
// link never changes. The counter and the flag are atomics of the link,
// read here in the GUI thread while the link's poll thread runs.
class PortLabel : public StatusLabel
{
    Q_OBJECT

public:
    static constexpr int LookIntervalMs = 300;

    enum Picture { Idle, Activity, Busy };

    PortLabel(const QString &portName, QWidget *parent, BAR_ORIENTATION orientation, const QString &iconSet);

    // The link is not owned; null stops the lamp. Link control owns the
    // links: a host clears the lamps (or the bar) before they go.
    void setCommunicator(CommunicatorInterface *link);
    CommunicatorInterface *communicator() const { return m_link; }

    Picture shownPicture() const { return m_shown; }
    // One look at the link.
    void refreshStatus() override;

private:
    void showPicture(Picture picture);

    CommunicatorInterface *m_link = nullptr;
    QPixmap m_idle;
    QPixmap m_activity;
    QPixmap m_busy;
    Picture m_shown = Idle;
    int m_lastIoCount = 0;
    bool m_blinkPhase = false;
    ClockTimer *m_timer;
};

#endif // PORTLABEL_H

/*
 * A lamp polls its link from its own timer and turns what it finds into one of three pictures
 * loaded at construction. Only the change of the I/O counter since the last look matters, not its
 * value.
 */
#include "portlabel.h"

#include "clock.h"
#include "communicatorinterface.h"
#include "khost.h"

PortLabel::PortLabel(const QString &portName, QWidget *parent, BAR_ORIENTATION orientation, const QString &iconSet)
    : StatusLabel(orientation, iconSet, parent)
    , m_timer(new ClockTimer(this))
{
    setObjectName(QStringLiteral("_port_notify_%1").arg(portName));
    QString mark;
    if (portName.startsWith(QLatin1String("COM")))
        mark = portName.mid(3);
    else if (portName.startsWith(QLatin1String("ETH")))
        mark = QStringLiteral("E");
    // "COM2" gives the mark "2" and so "2led-idle.png"; a name with neither prefix keeps empty
    // idle and activity pictures.
    if (!mark.isEmpty()) {
        m_idle = fromIconSet(mark + QLatin1String("led-idle.png"));
        m_activity = fromIconSet(mark + QLatin1String("led-io.png"));
    }
    m_busy = picture(QStringLiteral(":/images/OnLineBusy.ico"));
    setPixmap(m_idle);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        // Restarted before the look, so an early return in refreshStatus cannot end the polling.
        m_timer->start(LookIntervalMs);
        refreshStatus();
    });
    m_timer->start(LookIntervalMs);
}

void PortLabel::setCommunicator(CommunicatorInterface *link)
{
    m_link = link;
}

void PortLabel::refreshStatus()
{
    if (KHost::disablePaint() || !m_link)
        return;
    if (m_link->isSuspended()) {
        if (m_shown != Busy)
            showPicture(Busy);
        return;
    }
    const int count = m_link->getIOStatus();
    const bool moved = count != m_lastIoCount;
    m_lastIoCount = count;
    if (!moved) {
        showPicture(Idle);
        return;
    }
    // The phase flips only on looks that saw movement: counts 5, 6, 7 on a new lamp show idle,
    // activity, idle.
    showPicture(m_blinkPhase ? Activity : Idle);
    m_blinkPhase = !m_blinkPhase;
}

void PortLabel::showPicture(Picture picture)
{
    m_shown = picture;
    switch (picture) {
    case Idle:
        setPixmap(m_idle);
        break;
    case Activity:
        setPixmap(m_activity);
        break;
    case Busy:
        setPixmap(m_busy);
        break;
    }
}

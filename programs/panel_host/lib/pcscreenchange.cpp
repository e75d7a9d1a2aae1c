#include "pcscreenchange.h"

#include "screencache.h"
#include "waitingprompter.h"

PcScreenChange::PcScreenChange(QWidget *window, const QSize &panelSize)
    : QObject(window)
    , m_cache(new ScreenCache(panelSize, window))
    , m_prompter(new WaitingPrompter(panelSize, window))
{
    m_cache->hide();
    m_prompter->hide();
    m_prompter->move((panelSize.width() - m_prompter->width()) / 2, (panelSize.height() - m_prompter->height()) / 2);
}

void PcScreenChange::beginChange(QWidget *leaving, int leavingId, int targetId)
{
    if (leaving)
        m_cache->addCache(leaving, leavingId);
    const bool cached = m_cache->isHit(targetId);
    if (cached) {
        m_cache->willSwithTo(targetId);
        m_cache->show();
        m_cache->raise();
    }
    m_prompter->show();
    m_prompter->raise();
    // Painted now: building the screen keeps the event loop waiting.
    if (cached)
        m_cache->repaint();
    m_prompter->repaint();
    if (cached)
        emit covering(targetId);
}

void PcScreenChange::endChange()
{
    m_cache->hide();
    m_prompter->hide();
}

/*
 * Moves a cursor over a capped list, where a new record cuts off the tail beyond the cursor and
 * the oldest screen gives way when the list is full.
 */
#include "kscreenhistory.h"

void KScreenHistory::record(int screen)
{
    // With 1, 2, 3 and the cursor on 2, recording 4 leaves 1, 2, 4.
    while (m_screens.size() > m_position + 1)
        m_screens.removeLast();
    m_screens.append(screen);
    if (m_screens.size() > capacity)
        m_screens.removeFirst();
    m_position = m_screens.size() - 1;
}

int KScreenHistory::back()
{
    if (m_position < 1)
        return 0;
    return m_screens.at(--m_position);
}

int KScreenHistory::forward()
{
    if (m_position >= m_screens.size() - 1)
        return 0;
    return m_screens.at(++m_position);
}

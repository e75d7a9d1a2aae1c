#ifndef KSCREENHISTORY_H
#define KSCREENHISTORY_H

#include <QList>

// The screens visited, for back and forward like a browser's: at most 30
// numbers and a position on the one reached last. Recording drops what lay
// ahead of the position; the moves only shift the position.
class KScreenHistory
{
public:
    static constexpr int capacity = 30;

    void record(int screen);
    // The screen one step back or forward, moving there; 0 when there is none.
    int back();
    int forward();

    QList<int> screens() const { return m_screens; }
    int position() const { return m_position; }

private:
    QList<int> m_screens;
    int m_position = 0;
};

#endif // KSCREENHISTORY_H

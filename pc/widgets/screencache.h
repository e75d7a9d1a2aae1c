#ifndef SCREENCACHE_H
#define SCREENCACHE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QWidget>

// Snapshots of screens, JPEG-compressed and keyed by screen id, so that a
// screen change can show the screen it goes to at once while that screen is
// still being built. Painting draws the snapshot of the target screen and
// takes it out of the cache; at most 50 snapshots are kept, the one taken
// longest ago dropped first. GUI thread only.
class ScreenCache : public QWidget
{
    Q_OBJECT

public:
    ScreenCache(const QSize &size, QWidget *parent);

    void addCache(QWidget *screen, int id);
    // Whether the cache took the snapshot.
    bool grabScreen(QWidget *screen, int id);
    bool isHit(int id) const;
    void willSwithTo(int id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_target = -1;
    QHash<int, QByteArray> m_snapshots;
    // Oldest first: snapshots leave by age, never by use.
    QList<int> m_insertOrder;
};

#endif // SCREENCACHE_H

/*
 * grabScreen() stores a picture of a screen under its id, willSwithTo() names the id to show, and
 * the next paint event draws it. willSwithTo() does not ask for a repaint itself. m_snapshots and
 * m_insertOrder hold the same ids, so a change to one has to be made to the other as well.
 */
#include "screencache.h"

#include "platform.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int snapshotLimit = 50;

} // namespace

ScreenCache::ScreenCache(const QSize &size, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(0, 0, size.width(), size.height());
}

void ScreenCache::addCache(QWidget *screen, int id)
{
    const qint64 start = Platform::currentMSecsSinceBoot();
    grabScreen(screen, id);
    qDebug() << "addCache time  = " << Platform::currentMSecsSinceBoot() - start;
}

bool ScreenCache::grabScreen(QWidget *screen, int id)
{
    if (!screen)
        return false;
    const qint64 start = Platform::currentMSecsSinceBoot();
    const QPixmap picture = screen->grab();
    const qint64 grabbed = Platform::currentMSecsSinceBoot();
    qDebug() << "ScreenCache::grabScreen grab time " << grabbed - start;

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    const bool saved = picture.save(&buffer, "JPG");
    qDebug() << "ScreenCache::grabScreen save and compress time " << Platform::currentMSecsSinceBoot() - grabbed;
    // An empty snapshot would paint nothing, yet count as a hit.
    if (!saved || jpeg.isEmpty())
        return false;

    // Taking an old snapshot of the same id out first makes the new one count as the youngest and
    // keeps a mere replacement from pushing out another screen.
    if (m_snapshots.remove(id))
        m_insertOrder.removeOne(id);
    while (m_snapshots.size() >= snapshotLimit)
        m_snapshots.remove(m_insertOrder.takeFirst());
    m_snapshots.insert(id, jpeg);
    m_insertOrder.append(id);
    return true;
}

bool ScreenCache::isHit(int id) const
{
    return m_snapshots.contains(id);
}

void ScreenCache::willSwithTo(int id)
{
    m_target = id;
}

void ScreenCache::paintEvent(QPaintEvent *)
{
    if (!m_snapshots.contains(m_target))
        return;
    const qint64 start = Platform::currentMSecsSinceBoot();
    // A snapshot is painted once: unless the screen is grabbed again, a second paint event for the
    // same target draws nothing.
    const QByteArray snapshot = m_snapshots.take(m_target);
    m_insertOrder.removeOne(m_target);
    QImage image;
    if (image.loadFromData(snapshot, "JPG")) {
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }
    qDebug() << " redrawing time  =  " << Platform::currentMSecsSinceBoot() - start;
}

#ifndef PERFORMANCEINFOCENTER_H
#define PERFORMANCEINFOCENTER_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// Records how long the steps of a sequence take: countStart() at the
// beginning, addTimeSnap(name) after each step. Each snap holds the
// milliseconds since the previous snap (or the start). Not thread-safe:
// one thread at a time.
class PerformanceInfoCenter : public QObject
{
    Q_OBJECT

public:
    // The process-wide recorder, never deleted. A recorder never has a
    // parent: the argument is not used.
    static PerformanceInfoCenter *instance();
    explicit PerformanceInfoCenter(QObject *parent = nullptr);

    void setTimerToCurrentTime();
    void countStart();
    void addTimeSnap(const QString &name);

    // The snaps as HTML lines: "<ms> -- <name> <br>" each.
    QString context() const;

private:
    QList<QPair<long long, QString>> m_snaps;
    qint64 m_lastTime;
};

#endif // PERFORMANCEINFOCENTER_H

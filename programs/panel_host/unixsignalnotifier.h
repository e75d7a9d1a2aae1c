#ifndef UNIXSIGNALNOTIFIER_H
#define UNIXSIGNALNOTIFIER_H

#include <QList>
#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a Qt signal in the thread that made the
// notifier, through a socket pair (the only safe way out of a signal
// handler). After the first signal the default actions come back, so a
// second one ends a host that hangs in its shut-down. One per process.
class UnixSignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit UnixSignalNotifier(QObject *parent = nullptr);
    ~UnixSignalNotifier() override;

signals:
    void received(int signalNumber);

private:
    static void handle(int signalNumber);
    void readSignal();
    void restoreDefaults();

    QSocketNotifier *m_notifier = nullptr;
};

#endif // UNIXSIGNALNOTIFIER_H

#ifndef UNIXSIGNALNOTIFIER_H
#define UNIXSIGNALNOTIFIER_H

#include <QList>
#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a Qt signal in the thread that made the
// notifier, through a socket pair (the only safe way out of a signal
// handler). The first signal brings the default actions back at once, so a
// second one ends a host that hangs, in its shut-down or in a thread that
// never reads the pair; and a first one left unread for StuckSeconds ends
// it too (SIGALRM). One per process.
class UnixSignalNotifier : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned StuckSeconds = 5;

    explicit UnixSignalNotifier(QObject *parent = nullptr);
    ~UnixSignalNotifier() override;

signals:
    void received(int signalNumber);

private:
    static void handle(int signalNumber);
    void readSignal();
    static void restoreDefaults();

    QSocketNotifier *m_notifier = nullptr;
};

#endif // UNIXSIGNALNOTIFIER_H

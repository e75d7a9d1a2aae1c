#ifndef SYNCSERVICETHREAD_H
#define SYNCSERVICETHREAD_H

#include "communicatorcommand.h"

#include <QMap>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

class CommunicatorController;

// The copy loop of the sync service: while its session runs it reads each
// source command on the source link straight from the device and queues
// the bytes as a write of the paired destination command on the
// destination link, then pauses 40 ms. A pair is a source and a
// destination command under the same number. The loop ends when asked to,
// or when the link controller or one of the two links is missing.
class SyncServiceThread : public QThread
{
    Q_OBJECT

public:
    // Where the loop finds the link controller, asked once per pass.
    using ControllerSource = std::function<CommunicatorController *()>;

    explicit SyncServiceThread(QObject *parent = nullptr);
    ~SyncServiceThread() override;

    void setControllerSource(const ControllerSource &source);
    // Both take effect at the next pass.
    void setSourceLinkID(int linkId);
    void setDestnationLinkID(int linkId);
    // Enters or replaces the command of a pair.
    void setSourceCommand(int pair, const CommunicatorCommand &command);
    void setDestinationCommand(int pair, const CommunicatorCommand &command);
    void clear();

    // Starts the loop unless it runs.
    void startSession();
    // The loop ends at its next pass.
    void endSession();
    bool isSessionStart() const { return isRunning(); }

protected:
    void run() override;

private:
    struct Pair
    {
        CommunicatorCommand source;
        CommunicatorCommand destination;
    };

    void loop();
    QList<Pair> pairs() const;

    mutable QMutex m_lock;
    ControllerSource m_controllerSource;
    QMap<int, CommunicatorCommand> m_sourceCommands;
    QMap<int, CommunicatorCommand> m_destinationCommands;
    std::atomic<int> m_sourceLinkId{-1};
    std::atomic<int> m_destinationLinkId{-1};
    std::atomic<bool> m_stop{false};
};

#endif // SYNCSERVICETHREAD_H

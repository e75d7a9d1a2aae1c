#ifndef DRIVERHUSTCONTROLLERREADERWRITER_H
#define DRIVERHUSTCONTROLLERREADERWRITER_H

#include "hustline.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>

class AbstractDeviceInterface;
class DriverHustController;
class DriverInterface;
class HustOverflowWorker;

// The HUST driver's companion on its worker thread: it starts the stream of
// data replies for the driver's key list with one read-list frame, reads
// about one reply's length from the stream per cycle, decodes it and hands
// the values to the driver; it stops the stream, reads a list at once on
// demand and sends bit and double-word writes.
//
// A cycle synchronises on DC2, refuses a reply that repeats the H code the
// controller sent before the request, re-synchronises at most
// max(2N, 10) + 1 times on damaged bytes and asks again after 32 empty
// reads. Sleeps and times come from the installed clock.
class DriverHustControllerReaderWriter : public QObject
{
    Q_OBJECT

public:
    // The longest time an immediate read takes before it ends empty.
    static constexpr int ReadBudgetMs = 1200;
    // The empty reads after which a cycle reports a time-out and asks again.
    static constexpr int EmptyReadsPerTimeout = 32;
    // Most bytes one read of a cycle asks for.
    static constexpr int ChunkSize = 200;

    explicit DriverHustControllerReaderWriter(QObject *parent = nullptr);
    ~DriverHustControllerReaderWriter() override;

    // The driver that takes the values; none unless it is a HUST driver.
    void setDriverInterface(DriverInterface *driver);
    // Takes the channel, stops a stream the controller may still send and
    // drains the line. Called from the driver's thread.
    void setReadInterface(AbstractDeviceInterface *channel);
    HustLine *line() { return &m_line; }

    // Set while a loop read's cycle runs (and after a loopRead that found
    // the loop stopped, until the next cycle).
    bool readInProgress() const { return m_readInProgress; }

    // The pause before a cycle of `keys` keys.
    static int cyclePauseMs(int keys) { return qBound(5, keys, 30); }

public slots:
    // Reads `keys` at once into `*response`, which stays empty when no
    // reply is accepted within ReadBudgetMs.
    void getAddrValRightaway(QStringList keys, QByteArray *response);
    // Stops the loop read: a running cycle ends at its next pass; the
    // controller's stream is stopped and the line drained. Called from the
    // driver's thread.
    void stopLoopRead();
    void startLoopRead(QStringList keys);
    void writeDWord(QString address, int dwordLength, QByteArray writeData);
    void writeBit(QString address, bool val);
    void loopRead();
    void showOverflowMsg(int num);

signals:
    void setReadLoopTimeoutError();
    void setWriteDWordError();
    void setWriteBitError();

private:
    struct Cycle;

    // The following expect the line's lock held.
    void sendReadList();
    void sendStop();
    // One read cycle: a loop read delivers to the driver, an immediate
    // read to `response`.
    void readCycle(QByteArray *response);
    // Clears the cycle's bytes and asks again: stop, drain, read-list.
    void retry(Cycle &cycle);
    bool cycleGivenUp(const Cycle &cycle) const;

    HustLine m_line;
    DriverHustController *m_driver = nullptr;
    QStringList m_addrList;
    QByteArray m_stopFrame;
    QByteArray m_dwordByteArray;
    QString m_lastHCode;
    bool m_waitFirstReply = false;
    std::atomic<bool> m_loopStopped{true};
    std::atomic<bool> m_readInProgress{false};
    QPointer<HustOverflowWorker> m_worker;
};

#endif // DRIVERHUSTCONTROLLERREADERWRITER_H

#ifndef CSVIMEXPORTER_H
#define CSVIMEXPORTER_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class ClockTimer;
class DriverYamatakeDmc;
class KCSVLoader;
class KCSVSaver;
class QThread;

// Copies a DMC50 program between the controller and its file in the
// application folder (dmc50programfile.h), driven by the link's "VVT_"
// tags: VVT_PROG_ID0 and VVT_PROG_COUNT0 (at most 32 steps) choose it, a
// value above 0 written to VVT_ENABLE0 writes the file into the controller
// and one written to VVT_ENABLE1 reads it from there; VVT_ENABLE0/1 read 1,
// VVT_PROGRESS0/1 the percent done, while a job runs and for its closing
// pause; VVT_ERROR0/1 tell that the last job failed until 0 is written.
//
// The jobs run one at a time in a worker thread of the object's own. A
// write queues the steps' registers with the driver and watches its write
// queue drain; a read takes each step's registers from the driver and saves
// them. Failures go to WRITE_PROG_<n>_ERROR.txt or READ_PROG_<n>_ERROR.txt,
// or to the message center under "DMC50". Sleeps and the stopwatch use the
// installed clock.
class CSVImExporter : public QObject
{
    Q_OBJECT

public:
    // Pauses and the watch of the write queue, in milliseconds: a write
    // fails once this many readings in a row show the queue standing.
    static constexpr int WriteStartPauseMs = 500;
    static constexpr int QueueWatchMs = 1000;
    static constexpr int StandingReadingsToFail = 7;
    static constexpr int ClosingPauseMs = 2000;
    static constexpr int TemplateResetMs = 500;
    static constexpr int StepReadLimitMs = 5000;

    explicit CSVImExporter(QObject *parent = nullptr);
    // Ends a running job at its next step and waits for the worker thread.
    ~CSVImExporter() override;

    // The NA texts of the project's tags: steps whose address is not among
    // them are neither written nor read.
    void addValidAddresses(const QStringList &addresses);
    // Moves the object into its worker thread and starts it. The jobs
    // reach the controllers through the driver's polling thread alone.
    void attachDriver(DriverYamatakeDmc *driver);

    // The tag interface, from the link's poll thread. `station` is the
    // controller the tag's node names; a job talks to the station of the
    // tag that started it.
    void writeTransferTag(const CommunicatorCommand &command, const QByteArray &data, quint8 station);
    void readTransferTag(const CommunicatorCommand &command, QByteArray &bytes) const;

    bool isWriting() const { return m_writing; }
    bool isReading() const { return m_reading; }
    bool writeError() const { return m_writeError; }
    bool readError() const { return m_readError; }
    int writeProgress() const { return m_writeProgress; }
    int readProgress() const { return m_readProgress; }
    int programId() const { return m_progId; }
    int stepCount() const { return m_progCount; }
    void setProgramId(int program) { m_progId = program; }
    // Counts above 32 are ignored.
    void setStepCount(quint32 count);
    void clearWriteError() { m_writeError = false; }
    void clearReadError() { m_readError = false; }

signals:
    void showMessage(const QString &title, const QString &text, bool showNow);
    void readDataFromDMC50Signal();
    void writeDataToDMC50Signal();

public slots:
    void resetReadingFlag();
    void readDataFromDMC50Slot();
    void writeDataToDMC50Slot();

private:
    enum Direction { Read = 0, Write = 1 };

    void buildStepCommands();
    void writeErrorFile(const QStringList &messages, Direction direction);
    void show(const QString &text);
    // Queues the steps; the texts of the ones the driver refused.
    QStringList queueSteps(const QList<QByteArray> &steps);
    // Watches the queue until it is empty; false when it stopped draining.
    bool watchQueue();
    void finishWrite();
    void finishRead(int resetMs);
    bool isSkipped(int step) const;
    // Sleeps on the installed clock; false when the object is ending.
    bool pause(int ms);
    bool stopping() const { return m_stop; }

    DriverYamatakeDmc *m_driver = nullptr;
    KCSVLoader *m_loader = nullptr;
    KCSVSaver *m_saver = nullptr;
    std::atomic<bool> m_writing{false};
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_writeError{false};
    std::atomic<bool> m_readError{false};
    std::atomic<int> m_writeProgress{0};
    std::atomic<int> m_readProgress{0};
    std::atomic<int> m_progId{0};
    std::atomic<int> m_progCount{0};
    std::atomic<int> m_writeStation{0};
    std::atomic<int> m_readStation{0};
    std::atomic<bool> m_stop{false};
    QThread *m_workerThread;
    ClockTimer *m_resetTimer = nullptr; // made in the worker thread
    QList<CommunicatorCommand> m_stepCommands;
    QStringList m_validNaAddresses;
    QStringList m_skippedAddresses;
};

#endif // CSVIMEXPORTER_H

#ifndef HUSTGCODEPROTOCOL_H
#define HUSTGCODEPROTOCOL_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>

class HustLine;

// Moves G-code program texts between a HUST controller and the panel
// through six reserved tag names, on the driver's worker thread between
// the read cycles:
//   "ReadCurrentCode0", "ReadAllCode0"  a write of 1 uploads the current
//       program, or all programs; other values clear the flag;
//   "ReadCode"        the uploaded (or last sent) text, read out once;
//   "Code2CtrlCmd"    a write sends the text, without its empty lines;
//   "BurningCodeBit0" 1: a sent program is also stored by the controller;
//   "PROTOCOL_STATUS0" the progress bits below, replaced by a write.
// A transfer stops the driver's loop read and lets it start again after.
// An upload takes a program only when two answers in a row agree.
class HustGCodeprotocol : public QObject
{
    Q_OBJECT

public:
    enum Status : int {
        UploadDone = 0x1,
        UploadRequested = 0x2,
        UploadFailed = 0x100,
        SendDone = 0x10000,
        SendRequested = 0x20000,
    };

    // The pauses of a transfer, in ms; tests shorten them.
    struct Timing
    {
        int afterStop = 200;       // after each stop of the loop read
        int uploadStops = 3;       // stops before an upload
        int betweenAnswers = 100;  // between two program requests
        int betweenFrames = 300;   // between announce, body and burn
        int beforeRestart = 100;   // before the loop read starts again
    };

    // Empty reads after which a program request counts as unanswered.
    static constexpr int EmptyReadsPerRequest = 22;
    // Most bytes one read takes.
    static constexpr int ChunkSize = 200;
    // How long a program reply may take once it has begun.
    static constexpr int ReplyBudgetMs = 1200;
    // Program requests an upload makes at most, the first two included.
    static constexpr int MaxRequests = 6;

    explicit HustGCodeprotocol(QObject *parent = nullptr);

    // The line the transfers use; its lock keeps them apart from other
    // users of the channel.
    void setLine(HustLine *line) { m_line = line; }
    void setTiming(const Timing &timing) { m_timing = timing; }

    // A tag read or write of one of the names, in the poll thread.
    void processReadCommand(const CommunicatorCommand &cmd, QByteArray &result);
    void processWriteCommand(const CommunicatorCommand &cmd, const QByteArray &data);

    static bool isName(const QString &address);

signals:
    void stopLoopReadSignal();
    void startLoopReadSignal();
    void readDataFromControllerSignal(int read_type);
    void writeDataToControllerSignal();

private slots:
    void async_processReadDataFromController(int read_type);
    void async_processWriteDataToController();

private:
    struct Answer;

    bool getGCodeFromController(QByteArray &out, int read_type);
    bool sendGCodeToController(const QByteArray &code, bool burn);
    // One program request and its reply.
    Answer getGCode(const QByteArray &request);
    void addStatus(int bits);
    void sleep(int ms) const;

    HustLine *m_line = nullptr;
    Timing m_timing;

    mutable QMutex m_lock;
    int m_protocolStatus = 0;
    QByteArray m_code;
    bool m_readCurrentCode = false;
    bool m_readAllCode = false;
    bool m_burningCode = false;
};

#endif // HUSTGCODEPROTOCOL_H

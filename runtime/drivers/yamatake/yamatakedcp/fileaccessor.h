#ifndef FILEACCESSOR_H
#define FILEACCESSOR_H

#include "dcpsegmentblock.h"
#include "latereplyguard.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class AbstractDeviceInterface;
class KCSVLoader;
class KCSVSaver;

namespace DcpFileCommands {
struct Timing;
}

// Moves one program of a DCP controller, segment by segment, between the
// controller and the file PROG_<program>.txt on the USB stick or SD card:
// a read job saves the segments read as rows, a write job loads the rows
// and writes them as blocks. Lives in a worker thread of its own; the
// driver starts one job at a time through the two slots and keeps the poll
// thread off the line meanwhile.
//
// Each job ends with setRF(false) or setWF(false). Missing media and
// unreadable files go to the message center; the controller's and the
// rows' faults are logged in READ_PROG_<n>_ERROR.txt or
// WRITE_PROG_<n>_ERROR.txt beside the program file, and flagged by setRE
// or setWE, before the job's end.
class FileAccessor : public QObject
{
    Q_OBJECT

public:
    static constexpr int UsbStick = 0;
    static constexpr int SdCard = 1;

    explicit FileAccessor(QObject *parent = nullptr);
    ~FileAccessor() override;

    // The link's channel; set from the poll thread, also while a job runs.
    void setInterface(AbstractDeviceInterface *channel) { m_channel.store(channel); }
    // From any thread: a running job ends at its next segment (a program
    // it opened is closed) and no job starts any more.
    void requestStop() { m_stop.store(true); }

public slots:
    void readProgramFileProcess(int progID, int segmentCnt, int storageType);
    void writeProgramFileProcess(QList<int> paras, int progID, int segmentCnt, int storageType);

signals:
    void setRF(bool running);
    void setWF(bool running);
    void setWE(bool logged);
    void setRE(bool logged);
    void setReadProgress(quint8 percent);
    void setWriteProgress(quint8 percent);
    void setErrorInstantMessage(const QString &text);
    void showMessage(const QString &title, const QString &text, bool showNow);

private:
    enum class LogKind { Read, Write };

    bool openForRead(int program, int segments, QStringList &errors);
    bool readSegment(int program, int segment, QList<QStringList> &rows, QStringList &errors);
    bool openForWrite(int program, int segments, const QList<QStringList> &rows, QStringList &errors);
    bool writeSegment(int program, int segment, const QString &block, QStringList &errors);
    void closeProgram(int program);

    // Sends `frame`, waits the command's pause and reads its reply once;
    // false when the frame did not go out whole, or was not sent because
    // the line did not go quiet after an exchange without our reply.
    bool exchange(const QByteArray &frame, const DcpFileCommands::Timing &timing, QByteArray &reply);
    bool isOurs(const QByteArray &reply) const;
    quint8 station() const;
    int retries() const;
    bool stopping() const { return m_stop.load(); }

    // A job's attempts: the first, then up to the line's retry count more
    // until one succeeds; the lines of the failed ones, each retry's under
    // its ordinal and the last one's closed by `retriesOver`.
    QStringList attemptJob(const std::function<bool(QStringList &)> &attempt, const QString &retriesOver);
    void finishJob(LogKind kind, int program, QStringList lines);
    void writeErrorLog(LogKind kind, int program, const QStringList &lines);
    QString mountPath(int storageType) const;
    // `name` on the job's medium; empty, with the message shown, when the
    // medium is not there.
    QString filePath(const QString &name);
    void show(const QString &text);

    std::atomic<AbstractDeviceInterface *> m_channel{nullptr};
    std::atomic<bool> m_stop{false};
    LateReplyGuard m_lateReplies;
    KCSVLoader *m_loader = nullptr;
    KCSVSaver *m_saver = nullptr;
    DcpRanges m_ranges;
    int m_storageType = UsbStick;
};

#endif // FILEACCESSOR_H

/*
 * Runs the two transfer jobs in the worker thread: a program from the controller into a text file,
 * or that file into the controller. Each job checks the medium, then attemptJob() calls
 * openForRead() or openForWrite(), which open the program, move its segments one by one and close
 * it again; every command passes through exchange(). In the open and segment methods false asks
 * for a repeat, while true also covers a refusal by the controller. Error lines gather along the
 * way, and finishJob() writes them to a log before it signals the end.
 */
#include "fileaccessor.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "cplframes.h"
#include "dcpfilecommands.h"
#include "kcsvloader.h"
#include "kcsvsaver.h"
#include "kmessagecenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QTextStream>
#include <QVariant>

#include <unistd.h>

namespace {

const QString MessageTitle = QStringLiteral("YamatakeDcp");
constexpr int ReplyBufferSize = 256;

QString retryOrdinal(int attempt)
{
    if (attempt == 1)
        return QStringLiteral("First retry.");
    if (attempt == 2)
        return QStringLiteral("Second retry.");
    return QStringLiteral("%1 st retry.").arg(attempt);
}

QObject *storageDevices()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    const QVariant property = app->property("KDevice");
    if (property.canConvert<QPointer<QObject>>())
        return property.value<QPointer<QObject>>().data();
    return property.value<QObject *>();
}

} // namespace

FileAccessor::FileAccessor(QObject *parent)
    : QObject(parent)
{
    KHost::connectMessageSource(this);
}

FileAccessor::~FileAccessor()
{
    delete m_loader;
    delete m_saver;
}

void FileAccessor::readProgramFileProcess(int progID, int segmentCnt, int storageType)
{
    m_storageType = storageType;
    // The medium is checked before anything is sent to the controller, and filePath() itself tells
    // the operator what is missing. setRF(false) must go out on this path as well, since the
    // driver set its flag before the job and refuses SDC accesses until it falls.
    if (stopping() || filePath(QStringLiteral("PROG_%1.txt").arg(progID)).isEmpty()) {
        emit setRF(false);
        return;
    }
    if (!m_saver)
        m_saver = new KCSVSaver;
    const QStringList lines = attemptJob(
        [&](QStringList &errors) { return openForRead(progID, segmentCnt, errors); },
        QStringLiteral("Read File retry time is over %1 times."));
    finishJob(LogKind::Read, progID, lines);
}

void FileAccessor::writeProgramFileProcess(QList<int> paras, int progID, int segmentCnt, int storageType)
{
    m_storageType = storageType;
    const QString path = stopping() ? QString() : filePath(QStringLiteral("PROG_%1.txt").arg(progID));
    if (path.isEmpty()) {
        emit setWF(false);
        return;
    }
    // value() gives 0 for a missing entry. SP1 limits that could not be read are both 0 too, and
    // then 0 alone passes as SP1.
    m_ranges = DcpRanges{paras.value(0), paras.value(1), {paras.value(2), paras.value(3), paras.value(4)}};
    if (!m_loader)
        m_loader = new KCSVLoader;
    QList<QStringList> rows;
    if (m_loader->openFile(path))
        rows = m_loader->fileContent();
    else
        m_loader->fileContent(); // records why nothing could be read
    if (rows.isEmpty()) {
        show(m_loader->errorMessageList().join(QLatin1Char('\n')));
        emit setWF(false);
        return;
    }
    // The header row goes, so that the row at index 0 belongs to segment 1.
    rows.removeFirst();
    const QStringList lines = attemptJob(
        [&](QStringList &errors) { return openForWrite(progID, segmentCnt, rows, errors); },
        QStringLiteral("Write File retry time is over %1 times."));
    finishJob(LogKind::Write, progID, lines);
}

// Returns the lines for the error log. With 3 retries that all fail these are the first attempt's
// lines, then "First retry." and its lines, "Second retry." and its lines, and the third's lines
// closed by the "over 3 times" text. A retry that gets through ends the loop, with the earlier
// failures still listed.
QStringList FileAccessor::attemptJob(const std::function<bool(QStringList &)> &attempt, const QString &retriesOver)
{
    QStringList lines;
    if (attempt(lines))
        return lines;
    const int attempts = retries();
    for (int i = 1; i <= attempts && !stopping(); ++i) {
        QStringList own;
        if (attempt(own))
            break;
        if (i < attempts)
            own.prepend(retryOrdinal(i));
        else
            own.append(retriesOver.arg(i));
        lines += own;
    }
    return lines;
}

// The log and its flag come before the end of the job, so that whoever
// waits for the end finds both.
void FileAccessor::finishJob(LogKind kind, int program, QStringList lines)
{
    // During shutdown the log is skipped, yet the end is still signalled below. A job without
    // lines leaves an earlier log and its flag as they are.
    if (!lines.isEmpty() && !stopping()) {
        lines.prepend(QStringLiteral("Program %1:").arg(program));
        writeErrorLog(kind, program, lines);
        if (kind == LogKind::Read)
            emit setRE(true);
        else
            emit setWE(true);
    }
    if (kind == LogKind::Read)
        emit setRF(false);
    else
        emit setWF(false);
}

bool FileAccessor::openForRead(int program, int segments, QStringList &errors)
{
    QByteArray reply;
    if (!exchange(DcpFileCommands::openForRead(station(), program), DcpFileCommands::OpenTiming, reply)) {
        errors << QStringLiteral("Opening the Program %1 file fail. Error Code 3.").arg(program);
        return false;
    }
    if (!isOurs(reply)) {
        errors << QStringLiteral("Opening the Program %1 file fail. Error Code 1.").arg(program);
        return false;
    }
    const QByteArray code = DcpFileCommands::endCode(reply);
    if (!DcpFileCommands::isNormalEnd(code)) {
        // A refusal is an answer, so true keeps attemptJob() from asking again, and no close is
        // sent. An unknown code adds an empty line, which is still enough to cause a log.
        errors << DcpFileCommands::endCodeMessage(code);
        return true;
    }

    QList<QStringList> rows{DcpSegmentBlock::headerRow()};
    const int attempts = retries();
    for (int segment = 1; segment <= segments; ++segment) {
        if (stopping()) {
            closeProgram(program);
            return false;
        }
        // With 2 retries a silent segment is asked for 3 times here; attemptJob() then starts
        // over, opening included, up to 2 more times, which makes 9 requests at most.
        bool read = readSegment(program, segment, rows, errors);
        for (int retry = 0; !read && retry < attempts; ++retry)
            read = readSegment(program, segment, rows, errors);
        if (!read && attempts > 0) {
            errors << QStringLiteral("The retry time of reading the Program %1 file is over %2 times.")
                          .arg(program)
                          .arg(attempts);
            // The program was opened: it must not stay open in the controller.
            closeProgram(program);
            return false;
        }
        // The division is in floating point, as 1 / 3 in integers would stay 0 until the last
        // segment; the result is cut to a whole percentage, here 33.
        emit setReadProgress(quint8(double(segment) / segments * 100));
    }
    closeProgram(program);

    // The path is asked for anew, because the medium may have gone during the transfer. A failure
    // to save is shown to the operator, not logged, and does not repeat the transfer.
    const QString path = filePath(QStringLiteral("PROG_%1.txt").arg(program));
    if (!path.isEmpty()) {
        if (m_saver->saveFile(rows, path))
            ::sync();
        else
            show(m_saver->errorMessageList().join(QLatin1Char('\n')));
    }
    return true;
}

bool FileAccessor::readSegment(int program, int segment, QList<QStringList> &rows, QStringList &errors)
{
    QByteArray reply;
    if (!exchange(DcpFileCommands::blockRead(station(), program, segment), DcpFileCommands::BlockReadTiming,
                  reply)) {
        errors << QStringLiteral("Reading the Program %1 file fail. Error Code 4.").arg(program);
        return false;
    }
    if (!isOurs(reply)) {
        errors << QStringLiteral("Reading the Program %1 file fail. Error Code 1.").arg(program);
        return false;
    }
    const QByteArray code = DcpFileCommands::endCode(reply);
    if (!DcpFileCommands::isNormalEnd(code)) {
        errors << QStringLiteral("Seg%1:").arg(segment) + DcpFileCommands::endCodeMessage(code);
        return true;
    }
    const QByteArray data = reply.mid(DcpFileCommands::blockDataOffset(program, segment));
    const int characters = DcpSegmentBlock::blockCharacters(segment);
    // A complete reply leaves 120 + 3 = 123 characters for segment 1 and 92 + 3 = 95 for the
    // others. Any other length is refused and asked for again, as row() would read missing words
    // as 0 without complaint.
    if (data.size() != characters + DcpFileCommands::BlockTrailer) {
        errors << QStringLiteral("Reading the Program %1 file fail. Error Code 2.").arg(program);
        return false;
    }
    rows << DcpSegmentBlock::row(segment, QString::fromLatin1(data.left(characters)));
    return true;
}

bool FileAccessor::openForWrite(int program, int segments, const QList<QStringList> &rows, QStringList &errors)
{
    QByteArray reply;
    if (!exchange(DcpFileCommands::openForWrite(station(), program), DcpFileCommands::OpenTiming, reply)) {
        errors << QStringLiteral("Opening the Program %1 file fail. Error Code 13.").arg(program);
        return false;
    }
    if (!isOurs(reply)) {
        errors << QStringLiteral("Opening the Program %1 file fail. Error Code 11.").arg(program);
        return false;
    }
    const QByteArray code = DcpFileCommands::endCode(reply);
    if (!DcpFileCommands::isNormalEnd(code)) {
        errors << DcpFileCommands::endCodeMessage(code);
        return true;
    }

    const DcpRowEncoder encoder(m_ranges);
    // Every row is encoded before the first block is sent. The number travels with its block,
    // because faulty segments are left out: if segment 2 of 3 fails, the list holds 1 and 3, and
    // these are still written.
    QList<QPair<int, QString>> blocks;
    for (int segment = 1; segment <= segments; ++segment) {
        if (rows.size() < segment) {
            errors << QStringLiteral("Segment %1 has no data in the csv file. Please check it.").arg(segment);
            continue;
        }
        QString block;
        QStringList messages;
        if (encoder.encode(segment, rows.at(segment - 1), block, messages)) {
            blocks.append({segment, block});
            continue;
        }
        errors << QStringLiteral("\n\tSegment %1 has following format error : ").arg(segment);
        for (const QString &message : qAsConst(messages))
            errors << QStringLiteral("\t\t%1").arg(message);
    }
    // Another attempt would meet the same rows, so the program is closed and true returned.
    if (segments > 0 && blocks.isEmpty()) {
        closeProgram(program);
        errors << QStringLiteral("\nThere is no data to write out. Maybe the format of all segments are incorrect.");
        return true;
    }

    const int attempts = retries();
    int done = 0;
    for (const auto &block : qAsConst(blocks)) {
        if (stopping()) {
            closeProgram(program);
            return false;
        }
        bool written = writeSegment(program, block.first, block.second, errors);
        for (int retry = 0; !written && retry < attempts; ++retry)
            written = writeSegment(program, block.first, block.second, errors);
        if (!written && attempts > 0) {
            errors << QStringLiteral("\nThe retry time of writing the Program %1 file is over %2 times.")
                          .arg(program)
                          .arg(attempts);
            closeProgram(program);
            return false;
        }
        ++done;
        emit setWriteProgress(quint8(double(done) / blocks.size() * 100));
    }
    closeProgram(program);
    return true;
}

// A refused block leaves a "Seg" line and still returns true, so the job goes on with the next
// block.
bool FileAccessor::writeSegment(int program, int segment, const QString &block, QStringList &errors)
{
    QByteArray reply;
    if (!exchange(DcpFileCommands::blockWrite(station(), program, segment, block), DcpFileCommands::BlockWriteTiming,
                  reply)) {
        errors << QStringLiteral("Write File Fail. Error Code 22.");
        return false;
    }
    if (!isOurs(reply)) {
        errors << QStringLiteral("Write File Fail. Error Code 21.");
        return false;
    }
    const QByteArray code = DcpFileCommands::endCode(reply);
    if (!DcpFileCommands::isNormalEnd(code))
        errors << QStringLiteral("Seg%1:").arg(segment) + DcpFileCommands::endCodeMessage(code);
    return true;
}

// The close's reply tells nothing the job could act on.
void FileAccessor::closeProgram(int program)
{
    QByteArray reply;
    exchange(DcpFileCommands::close(station(), program), DcpFileCommands::CloseTiming, reply);
}

// True says that the command went out and the time for an answer has passed, not that one came: a
// silent controller gives true with an empty reply, and callers judge it by isOurs().
bool FileAccessor::exchange(const QByteArray &frame, const DcpFileCommands::Timing &timing, QByteArray &reply)
{
    reply.clear();
    AbstractDeviceInterface *channel = m_channel.load();
    // The range is tested on the full int, as station() narrows to 8 bits and would turn 256 into
    // 0.
    const int stationId = channel ? channel->getStationId() : -1;
    // A line without a station a frame can name carries no command.
    if (stationId < 0 || stationId > Cpl::HighestStation)
        return false;
    if (!m_lateReplies.beginExchange(channel))
        return false;
    QByteArray bytes = frame;
    // Once beginExchange() has succeeded, each way out goes through finishExchange(), also after a
    // write that took fewer bytes than given.
    if (channel->write(bytes.data(), bytes.size()) < bytes.size())
        return m_lateReplies.finishExchange(false);
    // The reply is fetched by a single read after this fixed pause, so the pause must cover the
    // controller's whole answer.
    Clock::instance()->sleepMs(timing.pauseMs);
    char buffer[ReplyBufferSize] = {};
    const int got = channel->readSome(buffer, qMin(timing.replySize, ReplyBufferSize - 1));
    if (got > 0)
        reply = QByteArray(buffer, int(qstrnlen(buffer, size_t(got))));
    // finishExchange() stands first in the condition below so that it runs for foreign replies
    // too.
    const bool ours = isOurs(reply);
    // An answer the line does not show in step is none.
    if (!m_lateReplies.finishExchange(ours) && ours)
        reply.clear();
    return true;
}

bool FileAccessor::isOurs(const QByteArray &reply) const
{
    return DcpFileCommands::isFromStation(reply, station());
}

quint8 FileAccessor::station() const
{
    AbstractDeviceInterface *channel = m_channel.load();
    return channel ? quint8(channel->getStationId()) : 0;
}

int FileAccessor::retries() const
{
    AbstractDeviceInterface *channel = m_channel.load();
    return channel ? qMax(0, channel->getRetryTimes()) : 0;
}

void FileAccessor::writeErrorLog(LogKind kind, int program, const QStringList &lines)
{
    const QString name = QStringLiteral("%1_PROG_%2_ERROR.txt")
                             .arg(kind == LogKind::Write ? QStringLiteral("WRITE") : QStringLiteral("READ"))
                             .arg(program);
    const QString path = filePath(name);
    if (path.isEmpty())
        return;
    // QSaveFile writes beside the target and replaces it on commit(), so a failure leaves an
    // earlier log intact. The stream has to be flushed before that, or its buffered text would be
    // missing.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        stream << lines.join(QLatin1Char('\n'));
        stream.flush();
        if (file.commit()) {
            ::sync();
            return;
        }
    }
    show(QStringLiteral("The error log %1 cannot be written.").arg(QDir::toNativeSeparators(path)));
}

QString FileAccessor::mountPath(int storageType) const
{
    QObject *devices = storageDevices();
    // getMount is called by name and directly in this thread, as its result is needed at once. It
    // is given the type plus one, so the USB stick's 0 asks for 1 and the SD card's 1 for 2. If
    // the call fails, the path stays empty.
    QString path;
    if (devices)
        QMetaObject::invokeMethod(devices, "getMount", Qt::DirectConnection, Q_RETURN_ARG(QString, path),
                                  Q_ARG(int, storageType + 1));
    return path;
}

// An empty result means that no medium is mounted and that the operator has already been told, so
// callers simply give up.
QString FileAccessor::filePath(const QString &name)
{
    const QString mount = mountPath(m_storageType);
    if (mount.isEmpty()) {
        show(QStringLiteral("The system can't not detect the %1.")
                 .arg(m_storageType > UsbStick ? QStringLiteral("SD Card") : QStringLiteral("USB Stick")));
        return QString();
    }
    return mount + QDir::separator() + name;
}

void FileAccessor::show(const QString &text)
{
    emit showMessage(MessageTitle, text, true);
}

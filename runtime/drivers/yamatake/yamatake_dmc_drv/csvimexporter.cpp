/*
 * Carries the steps of a DMC50 program between CSV files and the controller, started and watched
 * through tags. writeTransferTag marks a direction as busy and emits a signal, and the job then
 * runs in the worker thread that attachDriver starts. The write job loads the file, queues its
 * steps in the driver and watches the queue drain, while the read job fetches step by step and
 * saves the rows. Both sides meet in the member flags and numbers, which readTransferTag reports
 * without touching the controller. Valid addresses have to be added before the first transfer, and
 * the driver attached before any request.
 */
#include "csvimexporter.h"

#include "apppaths.h"
#include "clock.h"
#include "dmc50programfile.h"
#include "driveryamatakedmc.h"
#include "kcsvloader.h"
#include "kcsvsaver.h"
#include "kmessagecenter.h"

#include <QSaveFile>
#include <QTextStream>
#include <QThread>

namespace {

const QString MessageTitle = QStringLiteral("DMC50");
// A sleep is cut into slices of this length, so that an ending object
// does not wait out a whole pause.
constexpr int PauseSliceMs = 50;

// What the link's tag wrote, least significant byte first: a flag is the
// first byte, signed; a number 1, 2, 3 or 4 bytes as signed 8, signed 16,
// unsigned 24 or 32 bits.
int flagValue(const QByteArray &data)
{
    // Empty data counts as 0, so an empty write to an error tag clears it. A byte of FF is -1 and
    // starts nothing, since a start needs a value above 0.
    return data.isEmpty() ? 0 : qint8(data.at(0));
}

qint32 numberValue(const QByteArray &data)
{
    // Going through quint8 keeps a byte of 80 or more from being sign-extended over the bytes
    // above it.
    auto byte = [&data](int i) { return quint32(quint8(data.at(i))); };
    switch (data.size()) {
    case 0:
        return 0;
    case 1:
        return qint8(data.at(0));
    case 2:
        return qint16(quint16(byte(0) | byte(1) << 8));
    case 3:
        // Three bytes cannot give a negative number: FF FF FF is 16777215, not the program number
        // -1 that asks for the template.
        return qint32(byte(0) | byte(1) << 8 | byte(2) << 16);
    default:
        return qint32(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    }
}

// Fills as many low bytes as the caller's buffer has, up to four: 300 in a single byte becomes 2C,
// which is 44. Bytes past the fourth keep what they held.
void fillNumber(QByteArray &bytes, qint32 value)
{
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        bytes[i] = char(quint32(value) >> (8 * i) & 0xFF);
}

void fillFlag(QByteArray &bytes, bool value)
{
    if (!bytes.isEmpty())
        bytes[0] = char(value ? 1 : 0);
}

CommunicatorCommand stepCommand(int index)
{
    CommunicatorCommand command;
    command.scanTime = 1;
    command.dataType = CommunicatorCommand::DWordType;
    command.length = Dmc50ProgramFile::RegistersPerStep;
    command.address = Dmc50ProgramFile::stepAddress(index);
    return command;
}

} // namespace

// The thread object gets no parent and is deleted in the destructor. As a child of this object it
// would be moved along into the very thread it runs.
CSVImExporter::CSVImExporter(QObject *parent)
    : QObject(parent)
    , m_workerThread(new QThread)
{
    KHost::connectMessageSource(this);
}

CSVImExporter::~CSVImExporter()
{
    // Has to come first: the blocking call below is served only when the running job has returned
    // to the worker's event loop. The destructor must run outside the worker thread, where that
    // call would wait for itself.
    m_stop = true;
    if (m_workerThread->isRunning()) {
        // The timer belongs to the worker thread and is ended there; the job
        // that runs returns at its next step, outside the driver's locks.
        QMetaObject::invokeMethod(
            this, [this] { delete m_resetTimer; }, Qt::BlockingQueuedConnection);
        m_workerThread->quit();
        // The thread must have ended before it is deleted, and the job must be done with the
        // loader and the saver before they go.
        m_workerThread->wait();
    }
    delete m_workerThread;
    delete m_loader;
    delete m_saver;
}

void CSVImExporter::addValidAddresses(const QStringList &addresses)
{
    m_validNaAddresses.append(addresses);
    m_validNaAddresses.removeDuplicates();
}

// Qt moves an object to another thread only if it has no parent and only from its current thread.
// From then on a signal emitted in another thread is queued to the worker, so the writer of a tag
// does not wait for the job. Call this once: a second call would connect the signals again and run
// each job twice.
void CSVImExporter::attachDriver(DriverYamatakeDmc *driver)
{
    m_driver = driver;
    moveToThread(m_workerThread);
    connect(this, &CSVImExporter::readDataFromDMC50Signal, this, &CSVImExporter::readDataFromDMC50Slot);
    connect(this, &CSVImExporter::writeDataToDMC50Signal, this, &CSVImExporter::writeDataToDMC50Slot);
    driver->startThread(m_workerThread, QStringLiteral("program file transfer"));
}

// A count above MaxSteps is ignored and the former one stays. A negative number arrives here as a
// huge unsigned one, -1 as 4294967295, and is ignored as well.
void CSVImExporter::setStepCount(quint32 count)
{
    if (count <= quint32(Dmc50ProgramFile::MaxSteps))
        m_progCount = int(count);
}

// The first row whose text the address holds and whose condition the
// value meets takes effect.
void CSVImExporter::writeTransferTag(const CommunicatorCommand &command, const QByteArray &data, quint8 station)
{
    const QString &address = command.address;
    const int flag = flagValue(data);
    // A direction is busy from its request on, so that the flag reads 1 at
    // once and a repeated request while the job waits starts nothing.
    bool idle = false;
    if (address.contains(QLatin1String("VVT_ENABLE0")) && flag > 0) {
        if (m_writing.compare_exchange_strong(idle, true)) {
            // Stored before the signal goes out, because the job reads it in the worker thread.
            // Only the request that won the exchange gets here, so a running job keeps its
            // station.
            m_writeStation = station;
            emit writeDataToDMC50Signal();
        }
    } else if (address.contains(QLatin1String("VVT_ENABLE1")) && flag > 0) {
        if (m_reading.compare_exchange_strong(idle, true)) {
            m_readStation = station;
            // Stays set until finishRead clears it, so each way out of the read job has to pass
            // through there.
            m_driver->setTransferBusy(true);
            emit readDataFromDMC50Signal();
        }
    } else if (address.contains(QLatin1String("VVT_ERROR0")) && flag == 0) {
        clearWriteError();
    } else if (address.contains(QLatin1String("VVT_ERROR1")) && flag == 0) {
        clearReadError();
    } else if (address.contains(QLatin1String("VVT_PROG_ID0"))) {
        setProgramId(numberValue(data));
    } else if (address.contains(QLatin1String("VVT_PROG_COUNT0"))) {
        setStepCount(quint32(numberValue(data)));
    }
}

// An address that holds none of these names leaves the caller's bytes as they were.
void CSVImExporter::readTransferTag(const CommunicatorCommand &command, QByteArray &bytes) const
{
    const QString &address = command.address;
    if (address.contains(QLatin1String("VVT_ENABLE0")))
        fillFlag(bytes, m_writing);
    else if (address.contains(QLatin1String("VVT_ENABLE1")))
        fillFlag(bytes, m_reading);
    else if (address.contains(QLatin1String("VVT_ERROR0")))
        fillFlag(bytes, m_writeError);
    else if (address.contains(QLatin1String("VVT_ERROR1")))
        fillFlag(bytes, m_readError);
    else if (address.contains(QLatin1String("VVT_PROG_ID0")))
        fillNumber(bytes, m_progId);
    else if (address.contains(QLatin1String("VVT_PROG_COUNT0")))
        fillNumber(bytes, m_progCount);
    else if (address.contains(QLatin1String("VVT_PROGRESS0")))
        fillNumber(bytes, m_writeProgress);
    else if (address.contains(QLatin1String("VVT_PROGRESS1")))
        fillNumber(bytes, m_readProgress);
}

// Built once, by whichever job runs first. A step is skipped unless its address was added as
// valid, as spelt or in upper case, so with no valid addresses every step is skipped. The list is
// then dropped, and addresses added later have no effect.
void CSVImExporter::buildStepCommands()
{
    if (!m_stepCommands.isEmpty())
        return;
    for (int i = 0; i < Dmc50ProgramFile::MaxSteps; ++i) {
        const CommunicatorCommand command = stepCommand(i);
        m_stepCommands.append(command);
        if (!m_validNaAddresses.contains(command.address) && !m_validNaAddresses.contains(command.address.toUpper()))
            m_skippedAddresses.append(command.address);
    }
    m_validNaAddresses.clear();
}

bool CSVImExporter::isSkipped(int step) const
{
    return m_skippedAddresses.contains(m_stepCommands.at(step).address);
}

void CSVImExporter::writeErrorFile(const QStringList &messages, Direction direction)
{
    QSaveFile file(Dmc50ProgramFile::errorFilePath(AppPaths::applicationDir(), direction == Write, m_progId));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        stream << messages.join(QLatin1Char('\n'));
        // The text has to leave the stream's buffer before the commit, which is what puts the new
        // file in place of the old one.
        stream.flush();
        file.commit();
    }
    // Raised after the file is in place, so whoever sees the flag can read the messages. It is
    // raised even if the file could not be opened.
    if (direction == Write)
        m_writeError = true;
    else
        m_readError = true;
}

void CSVImExporter::show(const QString &text)
{
    emit showMessage(MessageTitle, text, true);
}

// Returns false if the object is ending. The time left is taken from a fixed end on the clock, so
// slices that sleep too long do not add up: 120 ms is slept as 50, 50 and 20.
bool CSVImExporter::pause(int ms)
{
    Clock *clock = Clock::instance();
    const qint64 until = clock->monotonicMs() + ms;
    for (qint64 left = ms; left > 0 && !stopping(); left = until - clock->monotonicMs())
        clock->sleepMs(int(qMin<qint64>(left, PauseSliceMs)));
    return !stopping();
}

void CSVImExporter::writeDataToDMC50Slot()
{
    m_writing = true;
    m_writeError = false;
    if (!pause(WriteStartPauseMs))
        return finishWrite();
    if (!m_loader)
        m_loader = new KCSVLoader;
    // Number and count are read after the starting pause, so values written to their tags shortly
    // after the request still apply to this job.
    const QString name = Dmc50ProgramFile::findProgramFile(AppPaths::applicationDir(), m_progId);
    if (!m_loader->openFile(name)) {
        m_loader->fileContent(); // records why
        writeErrorFile(m_loader->errorMessageList(), Write);
        return finishWrite();
    }
    QList<QStringList> rows = m_loader->fileContent();
    // A file that opens but gives no rows is reported by a message, not by an error file. The
    // error flag rises before the busy flag falls, so whoever waits for the end of the job already
    // finds the error.
    if (rows.isEmpty()) {
        show(m_loader->errorMessageList().join(QLatin1Char('\n')));
        pause(ClosingPauseMs);
        m_writeError = true;
        m_writing = false;
        return;
    }
    // The first row is the header. Of the others at most m_progCount are sent: a count of 12 takes
    // 12 of 30 rows, but all 8 of a file with 8.
    rows.removeFirst();
    rows = rows.mid(0, qMin(int(m_progCount), rows.size()));
    if (!Dmc50ProgramFile::rowsComplete(rows, rows.size())) {
        show(QStringLiteral("The field Num is not 25."));
        pause(ClosingPauseMs);
        m_writeError = true;
        m_writing = false;
        return;
    }
    QList<QByteArray> steps;
    QStringList messages;
    if (Dmc50ProgramFile::registerBytes(rows, steps, messages)) {
        // A batch the controller never took leaves the queue as well: the
        // queue drained only counts when none was lost on the way.
        const quint64 lostBefore = m_driver->lostWrites(quint8(m_writeStation));
        messages = queueSteps(steps);
        // The queue is watched only if every step was accepted. After a refusal the job ends with
        // the reasons, and it does not take back the steps already queued.
        if (messages.isEmpty() && !stopping()
            && (!watchQueue() || m_driver->lostWrites(quint8(m_writeStation)) != lostBefore)) {
            m_writeProgress = 0;
            messages.append(QStringLiteral("Writing Data Fail,No Response in communication."));
        }
    }
    if (!messages.isEmpty() && !stopping())
        writeErrorFile(messages, Write);
    finishWrite();
}

// Returns the reasons for the refused steps, empty if there were none. One refusal does not stop
// the rest, and a skipped step is left out without shifting those after it, as each goes to the
// register of its own index.
QStringList CSVImExporter::queueSteps(const QList<QByteArray> &steps)
{
    buildStepCommands();
    QStringList refused;
    for (int i = 0; i < steps.size() && !stopping(); ++i) {
        if (isSkipped(i))
            continue;
        QString why;
        if (!m_driver->writeDwords(quint8(m_writeStation), Dmc50ProgramFile::stepRegister(i), steps.at(i), &why))
            refused.append(QStringLiteral("Writing Data Fail,the step [%1] was not queued: %2")
                               .arg(m_stepCommands.at(i).address, why));
    }
    return refused;
}

bool CSVImExporter::watchQueue()
{
    m_writeProgress = 0;
    const quint8 station = quint8(m_writeStation);
    // Pairs other tags queue meanwhile count as part of the job.
    quint32 total = quint32(m_driver->writeQueueSize(station));
    float previous = -1;
    int same = 0;
    while (!stopping()) {
        const quint32 current = quint32(m_driver->writeQueueSize(station));
        // An empty queue at the first look counts as done at once, which is also the case when all
        // steps were skipped.
        if (current == 0) {
            m_writeProgress = 100;
            return true;
        }
        total = qMax(total, current);
        // With 40 pairs at most and 30 left the ratio is 0.25, shown as 25. If the queue grows to
        // 50 the total follows and the progress falls back to 0. The total is at least the current
        // size, which is not 0 here, so the division is sound.
        const float ratio = float(total - current) / float(total);
        if (previous >= 0)
            same = ratio == previous ? same + 1 : 0;
        // The count holds repeats, so one more is the number of equal readings in a row: were the
        // limit 3, the third equal reading would fail. Any change of the ratio starts the count
        // again.
        if (same + 1 >= StandingReadingsToFail)
            return false;
        previous = ratio;
        m_writeProgress = int(ratio * 100);
        pause(QueueWatchMs);
    }
    return false;
}

void CSVImExporter::finishWrite()
{
    // Keeps the last progress readable for a while. It is then reset before the busy flag falls,
    // so that it cannot overwrite the progress of a following job.
    pause(ClosingPauseMs);
    m_writeProgress = 0;
    m_writing = false;
}

void CSVImExporter::readDataFromDMC50Slot()
{
    m_reading = true;
    const QString folder = AppPaths::applicationDir();
    // Number and count are copied, so that a tag written during the transfer cannot change the
    // file name or the number of steps halfway.
    const int program = m_progId;
    const int steps = m_progCount;
    if (!m_saver)
        m_saver = new KCSVSaver;
    // Program -1 saves a template with the set number of steps and reads nothing from the
    // controller.
    if (program == -1) {
        if (!m_saver->saveFile(Dmc50ProgramFile::templateRows(steps), Dmc50ProgramFile::savedProgramPath(folder, -1))) {
            show(m_saver->errorMessageList().join(QLatin1Char('\n')));
            m_reading = false;
        }
        return finishRead(TemplateResetMs);
    }
    buildStepCommands();
    QList<QStringList> rows{Dmc50ProgramFile::header()};
    QStringList failures;
    Clock *clock = Clock::instance();
    for (int i = 0; i < steps && !stopping(); ++i) {
        const qint64 started = clock->monotonicMs();
        if (isSkipped(i))
            continue;
        const QString &address = m_stepCommands.at(i).address;
        QString why;
        const QByteArray bytes = m_driver->readDwords(quint8(m_readStation), Dmc50ProgramFile::stepRegister(i),
                                                      Dmc50ProgramFile::RegistersPerStep, &why);
        // Measured once the read has returned, so an answer that comes too late ends the job even
        // if it brought the bytes. The rows read so far are not saved.
        if (clock->monotonicMs() - started > StepReadLimitMs) {
            writeErrorFile({QStringLiteral("Reading Data Timeout,Please check the communication or the address [%1] "
                                           "is valid or not.")
                                .arg(address)},
                           Read);
            return finishRead(ClosingPauseMs);
        }
        // Step index 5 of 20 gives 25 and the last one 95; the 100 is set by finishRead. The loop
        // does not run with 0 steps, so there is no division by zero.
        m_readProgress = i * 100 / steps;
        // A failed step is noted and the others are still read. The file is then saved without it,
        // and the rows keep their own numbers: 1, 2, 4 if the third failed.
        if (bytes.size() != Dmc50ProgramFile::BytesPerStep) {
            failures.append(QStringLiteral("Reading Data Fail,the step [%1] was not read: %2").arg(address, why));
            continue;
        }
        rows.append(Dmc50ProgramFile::stepRow(i + 1, bytes));
    }
    if (stopping())
        return finishRead(0);
    if (!m_saver->saveFile(rows, Dmc50ProgramFile::savedProgramPath(folder, program))) {
        writeErrorFile(m_saver->errorMessageList(), Read);
        m_reading = false;
    } else if (!failures.isEmpty()) {
        writeErrorFile(failures, Read);
    }
    finishRead(ClosingPauseMs);
}

void CSVImExporter::finishRead(int resetMs)
{
    m_readProgress = 100;
    // Created at the first use, inside the worker thread, because a timer belongs to the thread
    // that makes it.
    if (!m_resetTimer) {
        m_resetTimer = new ClockTimer(this);
        connect(m_resetTimer, &ClockTimer::timeout, this, &CSVImExporter::resetReadingFlag);
    }
    // The timer, unlike a pause, leaves the worker's event loop free while the 100 stays readable.
    // The driver is released at once, but m_reading stays set until the timer fires, so a new read
    // request before that starts nothing.
    if (!stopping())
        m_resetTimer->start(resetMs);
    m_driver->setTransferBusy(false);
}

void CSVImExporter::resetReadingFlag()
{
    m_readProgress = 0;
    m_reading = false;
}

/*
 * Answers the tags of program transfers itself and hands other addresses to the SDC driver loaded
 * from a plug-in. The constructor loads that driver and starts a FileAccessor in a thread of its
 * own; read() and write() try the own tags first and refuse the rest while a transfer runs. A
 * start tag sets the running flag and emits a signal that the worker takes from its queue, and the
 * worker's signals bring back progress, errors and the end. The running flags keep the SDC driver
 * off the line meanwhile.
 */
#include "driveryamatakedcp.h"

#include "apppaths.h"
#include "driverplugin.h"
#include "fileaccessor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QThread>

namespace {

const DriverIdentity dcpIdentity = {
    "YamatakeDcp", "Yamatake", "1.0.0", DEVICE_RS485,
    "RS485,9600,EVEN,8,1",
    {DEVICE_RS485, "COM1", 9600, 8, 0, 2},
    {500, 3, 1, 0},
    0, 0, 65535,
};

constexpr int HighestProgram = 19;
constexpr int MostSegments = 30;

const QString SegmentCountTag = QStringLiteral("SegCnt0");
const QString ProgramTag = QStringLiteral("ProgramID0");
const QString StorageTypeTag = QStringLiteral("StorageType0");
const QString ReadProgressTag = QStringLiteral("ReadProgress0");
const QString WriteProgressTag = QStringLiteral("WriteProgress0");
const QString ReadTag = QStringLiteral("RF0");
const QString WriteTag = QStringLiteral("WF0");
const QString WriteLoggedTag = QStringLiteral("WE0");
const QString ReadLoggedTag = QStringLiteral("RE0");

// 0 becomes 1 and anything beyond the limit becomes the limit, so program 25 is taken as 19
// without the write failing.
quint8 clamped(quint8 value, quint8 highest)
{
    return value == 0 ? 1 : qMin(value, highest);
}

bool isPanelRuntime()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property("wxr_env").isValid();
}

QByteArray oneByte(quint8 value)
{
    return QByteArray(1, char(value));
}

// Word `index` of words low byte first, signed; 0 when it is missing.
int signedWord(const QByteArray &words, int index)
{
    if (words.size() < 2 * (index + 1))
        return 0;
    // The low byte comes first, so 9C FF gives 0xFF9C, which is -100. The quint8 casts keep a byte
    // of 0x80 or more from being sign-extended into the other half.
    return qint16(quint16(quint8(words.at(2 * index)) | quint8(words.at(2 * index + 1)) << 8));
}

} // namespace

DriverYamatakeDcp::DriverYamatakeDcp()
    : DriverBase(dcpIdentity)
{
    if (!isPanelRuntime())
        return;
    loadSdcDriver();
    startFileAccessor();
}

DriverYamatakeDcp::~DriverYamatakeDcp()
{
    // The order matters: the running job is asked to stop, quit() takes effect once that job has
    // returned to the event loop, and the accessor is deleted after wait(), when its thread can no
    // longer be using it.
    if (m_worker) {
        m_accessor->requestStop();
        m_worker->quit();
        m_worker->wait();
        delete m_accessor;
        delete m_worker;
    }
    delete m_sdc;
}

void DriverYamatakeDcp::loadSdcDriver()
{
    m_sdcLibrary.reset(new QLibrary(QDir(AppPaths::filePath(QStringLiteral("drivers")))
                                        .filePath(QStringLiteral("libyamatakesdc.so"))));
    const auto createDriver = reinterpret_cast<CreateDriverFunction>(m_sdcLibrary->resolve("CreateDriver"));
    if (createDriver)
        m_sdc = createDriver();
    if (!m_sdc)
        qDebug() << "YamatakeDcp: no SDC driver:" << m_sdcLibrary->errorString();
}

void DriverYamatakeDcp::startFileAccessor()
{
    // The parameters of a write travel to the worker as a QList<int> in a queued signal, and
    // queued delivery can copy only types known to the meta-object system.
    qRegisterMetaType<QList<int>>("QList<int>");
    m_worker = new QThread;
    m_accessor = new FileAccessor;
    // From here on the accessor's slots run in the worker's thread, one job at a time, and its
    // signals come back as queued calls in this object's thread. It has no parent, since an object
    // with one cannot be moved.
    m_accessor->moveToThread(m_worker);
    connect(this, &DriverYamatakeDcp::readProgramFileProcess, m_accessor, &FileAccessor::readProgramFileProcess);
    connect(this, &DriverYamatakeDcp::writeProgramFileProcess, m_accessor, &FileAccessor::writeProgramFileProcess);
    connect(m_accessor, &FileAccessor::setRF, this, &DriverYamatakeDcp::setRF);
    connect(m_accessor, &FileAccessor::setWF, this, &DriverYamatakeDcp::setWF);
    connect(m_accessor, &FileAccessor::setWE, this, &DriverYamatakeDcp::setWE);
    connect(m_accessor, &FileAccessor::setRE, this, &DriverYamatakeDcp::setRE);
    connect(m_accessor, &FileAccessor::setErrorInstantMessage, this, &DriverYamatakeDcp::setErrorInstantMessage);
    connect(m_accessor, &FileAccessor::setReadProgress, this, &DriverYamatakeDcp::setReadProgress);
    connect(m_accessor, &FileAccessor::setWriteProgress, this, &DriverYamatakeDcp::setWriteProgress);
    startThread(m_worker, QStringLiteral("program file"));
}

bool DriverYamatakeDcp::validation(const QString &)
{
    return true;
}

// An own error takes precedence over one of the SDC driver here, in getLastError() and in
// lastErrorKind(), so that text and kind belong to the same failure.
bool DriverYamatakeDcp::hasError()
{
    return DriverBase::hasError() || m_sdcFailed;
}

QString DriverYamatakeDcp::getLastError()
{
    if (DriverBase::hasError() || !m_sdcFailed)
        return DriverBase::getLastError();
    return m_sdc ? m_sdc->getLastError() : QStringLiteral("The driver yamatakesdc is not loaded.");
}

DriverInterface::ErrorKind DriverYamatakeDcp::lastErrorKind()
{
    if (DriverBase::hasError() || !m_sdcFailed || !m_sdc)
        return DriverBase::lastErrorKind();
    return m_sdc->lastErrorKind();
}

void DriverYamatakeDcp::useChannel(AbstractDeviceInterface *channel)
{
    m_channel = channel;
    m_sdcFailed = false;
    if (m_accessor)
        m_accessor->setInterface(channel);
}

QByteArray DriverYamatakeDcp::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    countDownError();
    useChannel(channel);
    bool isOwn = false;
    // Own tags come before the transfer test, so that flags and progress can be polled during a
    // job.
    const QByteArray own = ownTag(command.address, isOwn);
    if (isOwn)
        return own;
    if (transferRuns())
        return QByteArray();
    if (!m_sdc) {
        noSdcDriver();
        return QByteArray();
    }
    const QByteArray value = m_sdc->read(channel, command);
    m_sdcFailed = m_sdc->hasError();
    return value;
}

QByteArray DriverYamatakeDcp::ownTag(const QString &address, bool &isOwn) const
{
    isOwn = true;
    if (address == SegmentCountTag)
        return oneByte(m_segments);
    if (address == ReadProgressTag)
        return oneByte(m_readProgress);
    if (address == WriteProgressTag)
        return oneByte(m_writeProgress);
    if (address == ProgramTag)
        return oneByte(m_program);
    if (address == StorageTypeTag)
        return oneByte(m_storageType);
    if (address == ReadTag)
        return oneByte(m_reading);
    if (address == WriteTag)
        return oneByte(m_writing);
    if (address == WriteLoggedTag)
        return oneByte(m_writeLogged);
    if (address == ReadLoggedTag)
        return oneByte(m_readLogged);
    isOwn = false;
    return QByteArray();
}

bool DriverYamatakeDcp::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                              const QByteArray &data)
{
    useChannel(channel);
    bool isOwn = false;
    // Just the first byte counts, and missing data is taken as 0. An own tag reports true even if
    // its value was clamped or a start was refused.
    const bool written = writeOwnTag(command.address, data.isEmpty() ? 0 : quint8(data.at(0)), isOwn);
    if (isOwn)
        return written;
    if (transferRuns())
        return false;
    if (!m_sdc)
        return noSdcDriver();
    const bool sdcWritten = m_sdc->write(channel, command, data);
    m_sdcFailed = m_sdc->hasError();
    return sdcWritten;
}

bool DriverYamatakeDcp::writeOwnTag(const QString &address, quint8 value, bool &isOwn)
{
    isOwn = true;
    if (address == SegmentCountTag) {
        m_segments = clamped(value, MostSegments);
    } else if (address == ProgramTag) {
        m_program = clamped(value, HighestProgram);
    } else if (address == StorageTypeTag) {
        m_storageType = value != 0 ? 1 : 0;
    } else if (address == ReadTag) {
        if (mayStartTransfer(value)) {
            // Set here and not by the worker, whose job is still waiting in its queue: a second
            // start or an SDC access could otherwise slip in before it begins.
            m_reading = true;
            emit readProgramFileProcess(m_program, m_segments, m_storageType);
        }
    } else if (address == WriteTag) {
        if (mayStartTransfer(value)) {
            m_writing = true;
            // getWriteParameters() uses the line from this thread before the signal is emitted,
            // thus before the worker's job can touch it. It asks m_sdc directly, because read()
            // refuses such addresses now that m_writing is set.
            emit writeProgramFileProcess(getWriteParameters(), m_program, m_segments, m_storageType);
        }
    } else if (address == WriteLoggedTag) {
        if (!(value & 1))
            m_writeLogged = false;
    } else if (address == ReadLoggedTag) {
        if (!(value & 1))
            m_readLogged = false;
    } else {
        isOwn = false;
        return false;
    }
    return true;
}

// Without a worker (outside the panel runtime) no transfer can run.
bool DriverYamatakeDcp::mayStartTransfer(quint8 value) const
{
    return m_accessor && !transferRuns() && value != 0 && m_program >= 1 && m_program <= HighestProgram
        && m_segments >= 1 && m_segments <= MostSegments;
}

QList<int> DriverYamatakeDcp::getWriteParameters()
{
    struct Parameter
    {
        const char *address;
        int words;
    };
    // The order is the one in which FileAccessor::writeProgramFileProcess() takes the list apart
    // by index: both SP1 limits from the two words of RAM4509, then the three event types.
    static const Parameter parameters[] = {{"RAM4509", 2}, {"RAM3501", 1}, {"RAM3505", 1}, {"RAM3509", 1}};
    QList<int> values;
    for (const Parameter &parameter : parameters) {
        CommunicatorCommand command;
        command.address = QString::fromLatin1(parameter.address);
        command.dataType = CommunicatorCommand::WordType;
        command.length = parameter.words;
        // Without a driver or channel the words come out as 0, which keeps the list at five values
        // and the later ones at their index.
        const QByteArray words = m_sdc && m_channel ? m_sdc->read(m_channel, command) : QByteArray();
        // The controller's words are signed: SP1's lower limit may lie below 0.
        for (int i = 0; i < parameter.words; ++i)
            values << signedWord(words, i);
    }
    return values;
}

void DriverYamatakeDcp::delayClearError()
{
    clearError();
}

void DriverYamatakeDcp::setErrorInstantMessage(const QString &text)
{
    setCommError(text);
    m_errorCountdown = ErrorCountdown;
}

// The worker's false at the end of a job opens the line to the SDC driver again and takes the
// percentage back to 0 for the next job.
void DriverYamatakeDcp::setRF(bool running)
{
    m_reading = running;
    if (!running)
        m_readProgress = 0;
}

void DriverYamatakeDcp::setWF(bool running)
{
    m_writing = running;
    if (!running)
        m_writeProgress = 0;
}

void DriverYamatakeDcp::countDownError()
{
    // Touches own errors alone. The count stops at 0, from where setErrorInstantMessage() restarts
    // it at 100.
    if (DriverBase::hasError() && m_errorCountdown > 0 && --m_errorCountdown == 0)
        clearError();
}

bool DriverYamatakeDcp::noSdcDriver()
{
    m_sdcFailed = true;
    return false;
}

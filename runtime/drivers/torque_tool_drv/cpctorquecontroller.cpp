/*
 * Answers reads and writes of named symbols from byte buffers and one-byte flags, and turns a 1
 * written to a command symbol into a request on the serial line. read and write take the first
 * table row that matches the address; a command row calls a send method, which passes buffers to
 * the listener. Replies come back through the update methods, which decode big-endian fields into
 * the same buffers and, with the curve on, gather samples for the panel widget. m_lock guards this
 * shared state. A command sends what the buffers hold at that moment, so parameters are written
 * before it.
 */
#include "cpctorquecontroller.h"

#include "clock.h"
#include "communicatorcommand.h"
#include "devicetypes.h"
#include "drivertools.h"
#include "rootfolder.h"
#include "seriallistener.h"
#include "torqueframes.h"
#include "widgetwrapper.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <cstring>

namespace {

// The threshold is info, so the qCDebug lines below print only when a logging rule turns debug on
// for this category.
Q_LOGGING_CATEGORY(torqueDriver, "hmi.drivers.torque", QtInfoMsg)

const DriverIdentity torqueIdentity = {
    "cpcTorqueController", "CPC", "1.0.0", DEVICE_RS232,
    "RS232,115200,NONE,8,1",
    {DEVICE_RS232, "COM1", 115200, 8, 0, 0},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

// Starting sizes in bytes, in the order of the Buffer enumerators, because the constructor indexes
// both with the same number. Later writes and put can change the length of a buffer.
const int bufferSizes[cpcTorqueController::BufferCount] = {11, 50, 302, 50, 80, 50, 14, 35, 79, 88,
                                                           79, 31, 36, 37, 50, 5,  30, 50, 20, 30};

// Where the panel tells whether its Ethernet port has a link ("1" or "0").
const char ethernetStateFile[] = "/sys/class/net/eth0/carrier";
// Every twelfth read of ethState looks at the port again; the count is the
// process's, as the port is.
std::atomic<int> ethStateReads{0};
constexpr int EthStateRefreshAfter = 10;

enum class Rule { Prefix, Contains };

// Case-sensitive. Contains also accepts text in front of the symbol, Prefix does not.
bool matches(const QString &address, const char *symbol, Rule rule)
{
    const QLatin1String text(symbol);
    return rule == Rule::Prefix ? address.startsWith(text) : address.contains(text);
}

// --- Frame fields as the buffers store them: least significant byte first.

// A write may have shortened a buffer: bytes past its end read as 0.
quint8 byteAt(const QByteArray &bytes, int at)
{
    return at < bytes.size() ? quint8(bytes.at(at)) : 0;
}

// Reply frames carry the most significant byte first: 00 00 01 2C gives 300, which le32 then
// stores as 2C 01 00 00.
quint32 be32(const QByteArray &frame, int at)
{
    return quint32(byteAt(frame, at)) << 24 | quint32(byteAt(frame, at + 1)) << 16
        | quint32(byteAt(frame, at + 2)) << 8 | byteAt(frame, at + 3);
}

quint16 be16(const QByteArray &frame, int at)
{
    return quint16(byteAt(frame, at) << 8 | byteAt(frame, at + 1));
}

// The low 16 bits count, and only when their top bit is set.
quint32 reading15(const QByteArray &frame, int at)
{
    const quint32 low = be32(frame, at) & 0xFFFF;
    // 0x8064 gives 100, while 0x0064 gives 0 because its top bit is clear.
    return (low & 0x8000) ? (low & 0x7FFF) : 0;
}

QByteArray le32(quint32 value)
{
    return intToByteArray(int(value));
}

QByteArray le16(quint16 value)
{
    return wordToByteArray(value);
}

// Copies the float's memory as it is, so the bytes have the host's order.
QByteArray floatBytes(float value)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Stores `bytes` at `at`, growing the buffer when it is too short.
void put(QByteArray &buffer, int at, const QByteArray &bytes)
{
    // The gap is filled with zeros: writing 4 bytes at 21 into a buffer of 5 first appends 20
    // zeros, for a length of 25. The replace below then swaps equal lengths and moves no later
    // field.
    if (buffer.size() < at + bytes.size())
        buffer.append(QByteArray(at + bytes.size() - buffer.size(), '\0'));
    buffer.replace(at, bytes.size(), bytes);
}

void putByte(QByteArray &buffer, int at, quint8 value)
{
    put(buffer, at, QByteArray(1, char(value)));
}

// Adds one to the 32-bit counter stored at `at`. After the largest value it starts again at 0.
void count(QByteArray &buffer, int at)
{
    put(buffer, at, le32(TorqueFrames::uint32Of(buffer, at) + 1));
}

// Maps a value to a level from 0 to 4 in steps of 20: 19 gives 0, 45 gives 2, and 80 or more gives
// 4.
quint8 level(quint8 value)
{
    return quint8(qMin(value / 20, 4));
}

double secondsOfDay()
{
    return Clock::instance()->currentDateTime().time().msecsSinceStartOfDay() / 1000.0;
}

} // namespace

using R = cpcTorqueController;

// One row of the read table. Only Bytes and Flag rows use index; the other kinds compute their
// answer and carry a 0 there.
struct cpcTorqueController::ReadEntry
{
    enum Kind { Bytes, Flag, Version, EthState, Second };
    const char *symbol;
    Rule rule;
    Kind kind;
    int index; // the buffer or the flag
};

// One row of the write table. A row is either a command with a flag number or a data symbol with a
// buffer; the -1 in the other column is never used as an index.
struct cpcTorqueController::WriteEntry
{
    const char *symbol;
    Rule rule;
    int flag;      // -1: a data symbol
    int buffer;    // of a data symbol
    Sender send;   // of a command; null: only the flag
};

cpcTorqueController::cpcTorqueController()
    : DriverBase(torqueIdentity)
    , m_panels(new WidgetWrapper)
    , m_listener(new SerialListener)
{
    // A QObject can be moved only from the thread it lives in, which is this one right after its
    // creation. From then on, queued calls to the panels run in the application's thread. Without
    // an application object they stay here.
    if (QCoreApplication *app = QCoreApplication::instance())
        m_panels->moveToThread(app->thread());
    for (int i = 0; i < BufferCount; ++i)
        m_buffers[size_t(i)] = QByteArray(bufferSizes[i], '\0');
}

cpcTorqueController::~cpcTorqueController()
{
    // No parser may run once the driver is going.
    delete m_listener;
    // The panels go after the listener, because handling a reply may still call them. From another
    // thread the deletion is left to the event loop of the panels' own thread, as a QObject must
    // not be deleted while that thread may be delivering events to it.
    if (m_panels) {
        if (m_panels->thread() == QThread::currentThread())
            delete m_panels;
        else
            m_panels->deleteLater();
    }
}

bool cpcTorqueController::initialize(AbstractDeviceInterface *channel)
{
    // The outcome of attaching the listener is recorded under the name "listener"; the return
    // value does not reflect it.
    setThreadFailure(QStringLiteral("listener"), m_listener->setDeviceInterface(this, channel));
    return true;
}

bool cpcTorqueController::validation(const QString &)
{
    return true;
}

// The driver keeps ownership: its destructor deletes the panels.
WidgetWrapper *cpcTorqueController::curvePanels() const
{
    return m_panels;
}

QString cpcTorqueController::outsideBuffer(int offset, const char *symbol)
{
    return QStringLiteral("offset %1 lies outside %2").arg(offset).arg(QLatin1String(symbol));
}

// Returns a copy taken under the lock, so later writes and replies do not change what the caller
// holds.
QByteArray cpcTorqueController::buffer(Buffer which) const
{
    QMutexLocker locker(&m_lock);
    return m_buffers[which];
}

// Rows are tried from the top and the first match wins, so a longer symbol must stand before the
// one it begins with. If TWParameter came before TWParameterSave, the save command would match it,
// its rest "Save" would parse as offset 0, and the write would land in the parameter record
// instead of sending it. read also walks this table, to recognise symbols its own table lacks.
const std::vector<cpcTorqueController::WriteEntry> &cpcTorqueController::writeTable()
{
    static const std::vector<WriteEntry> table = {
        {"WorkStart", Rule::Prefix, 0, -1, &R::sendWorkStart},
        {"EnableCurve", Rule::Prefix, EnableCurveFlag, -1, nullptr},
        {"SYSCMDStart", Rule::Prefix, 9, -1, &R::sendSystemCommand},
        {"SendPowerOnTest", Rule::Prefix, 14, -1, &R::sendPowerOnTest},
        {"SendLockSequenceSetting", Rule::Prefix, 15, -1, &R::sendLockSequence},
        {"SendEngineerReqCMD", Rule::Prefix, 16, -1, &R::sendEngineerRequest},
        {"EngineerReqCMD", Rule::Prefix, -1, EngineerReqCMD, nullptr},
        {"EngineerReply", Rule::Prefix, -1, EngineerReply, nullptr},
        {"AirFlowSettingStart", Rule::Prefix, 12, -1, &R::sendAirFlowSetting},
        {"T_A_SettingStart", Rule::Prefix, 11, -1, &R::sendTorqueAngleSetting},
        {"BoardSYSCMDStart", Rule::Prefix, 10, -1, &R::sendBoardSystemCommand},
        {"ImpactParameterSave", Rule::Contains, 1, -1, &R::sendImpactParameterSave},
        {"TWParameterSave", Rule::Contains, 2, -1, &R::sendTwParameterSave},
        {"TTParameterSave", Rule::Contains, 3, -1, &R::sendTtParameterSave},
        {"THTL_2_Training", Rule::Contains, 13, -1, &R::sendSecondTraining},
        {"THTL_Training", Rule::Contains, 4, -1, &R::sendTraining},
        {"TW_WorkStart", Rule::Contains, 5, -1, &R::sendTwWorkStart},
        {"TT_WorkStart", Rule::Contains, 8, -1, &R::sendTtWorkStart},
        {"RF_PairStart", Rule::Contains, 6, -1, &R::sendRfPairStart},
        {"LockSequenceSetting", Rule::Prefix, -1, LockSequenceSetting, nullptr},
        {"PowerOnResult", Rule::Prefix, -1, PowerOnResult, nullptr},
        {"TTE_Model_ID", Rule::Contains, -1, TTE_Model_ID, nullptr},
        {"Work2Var", Rule::Prefix, -1, Work2Var, nullptr},
        {"WorkVar", Rule::Prefix, -1, WorkVar, nullptr},
        {"RF_Pair_Var", Rule::Prefix, -1, RF_Pair_Var, nullptr},
        {"statusBarVar", Rule::Prefix, -1, statusBarVar, nullptr},
        {"TWParameter", Rule::Contains, -1, TWParameter, nullptr},
        {"ImpactParameter", Rule::Contains, -1, ImpactParameter, nullptr},
        {"TH_TL_2_Var", Rule::Contains, -1, TH_TL_2_Var, nullptr},
        {"TH_TL_Var", Rule::Contains, -1, TH_TL_Var, nullptr},
        {"TW_WorkVar", Rule::Contains, -1, TW_WorkVar, nullptr},
        {"TT_WorkVar", Rule::Contains, -1, TT_WorkVar, nullptr},
        {"TTParameter", Rule::Contains, -1, TTParameter, nullptr},
        {"SYSCMD", Rule::Prefix, -1, SYSCMD, nullptr},
        {"BoardSYSCMD", Rule::Prefix, -1, BoardSYSCMD, nullptr},
        {"T_A_Setting", Rule::Prefix, -1, T_A_Setting, nullptr},
        {"AirFlowSetting", Rule::Prefix, -1, AirFlowSetting, nullptr},
    };
    return table;
}

QByteArray cpcTorqueController::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    // Order matters here as in writeTable: SYSCMDStart has to be tried before SYSCMD, or reading
    // the flag would return bytes of the record.
    static const ReadEntry table[] = {
        {"TTE_Model_ID", Rule::Contains, ReadEntry::Bytes, TTE_Model_ID},
        {"LockSequenceSetting", Rule::Prefix, ReadEntry::Bytes, LockSequenceSetting},
        {"PowerOnResult", Rule::Prefix, ReadEntry::Bytes, PowerOnResult},
        {"HMI_VER", Rule::Prefix, ReadEntry::Version, 0},
        {"AirFlowSetting", Rule::Prefix, ReadEntry::Bytes, AirFlowSetting},
        {"ethState", Rule::Prefix, ReadEntry::EthState, 0},
        {"Sec", Rule::Prefix, ReadEntry::Second, 0},
        {"Work2Var", Rule::Prefix, ReadEntry::Bytes, Work2Var},
        {"WorkVar", Rule::Prefix, ReadEntry::Bytes, WorkVar},
        {"EngineerReqCMD", Rule::Prefix, ReadEntry::Bytes, EngineerReqCMD},
        {"EngineerReply", Rule::Prefix, ReadEntry::Bytes, EngineerReply},
        {"statusBarVar", Rule::Prefix, ReadEntry::Bytes, statusBarVar},
        {"ImpactParameterSave", Rule::Contains, ReadEntry::Flag, 1},
        {"ImpactParameter", Rule::Contains, ReadEntry::Bytes, ImpactParameter},
        {"TWParameterSave", Rule::Contains, ReadEntry::Flag, 2},
        {"TWParameter", Rule::Contains, ReadEntry::Bytes, TWParameter},
        {"TH_TL_2_Var", Rule::Contains, ReadEntry::Bytes, TH_TL_2_Var},
        {"TH_TL_Var", Rule::Contains, ReadEntry::Bytes, TH_TL_Var},
        {"TW_WorkVar", Rule::Contains, ReadEntry::Bytes, TW_WorkVar},
        {"TT_WorkVar", Rule::Contains, ReadEntry::Bytes, TT_WorkVar},
        {"TTParameter", Rule::Contains, ReadEntry::Bytes, TTParameter},
        {"SYSCMDStart", Rule::Prefix, ReadEntry::Flag, 9},
        {"SYSCMD", Rule::Prefix, ReadEntry::Bytes, SYSCMD},
        {"T_A_SettingStart", Rule::Prefix, ReadEntry::Flag, 11},
        {"T_A_Setting", Rule::Prefix, ReadEntry::Bytes, T_A_Setting},
        {"BoardSYSCMDStart", Rule::Prefix, ReadEntry::Flag, 10},
        {"BoardSYSCMD", Rule::Prefix, ReadEntry::Bytes, BoardSYSCMD},
        {"RF_Pair_Var", Rule::Contains, ReadEntry::Bytes, RF_Pair_Var},
        {"WorkStart", Rule::Prefix, ReadEntry::Flag, 0},
        {"EnableCurve", Rule::Prefix, ReadEntry::Flag, EnableCurveFlag},
        {"TW_WorkStart", Rule::Prefix, ReadEntry::Flag, 5},
        {"THTL_2_Training", Rule::Contains, ReadEntry::Flag, 13},
        {"THTL_Training", Rule::Contains, ReadEntry::Flag, 4},
    };

    QMutexLocker locker(&m_lock);
    const QString &address = command.address;
    for (const ReadEntry &entry : table) {
        if (!matches(address, entry.symbol, entry.rule))
            continue;
        // Drops an earlier refusal, so that the error state tells about this read only.
        clearError();
        switch (entry.kind) {
        case ReadEntry::Bytes: {
            // What is left of the address without the symbol is the byte offset: "WorkVar47" gives
            // 47. A bare "WorkVar", or a rest that is no number, gives 0.
            const int offset = QString(address).remove(QLatin1String(entry.symbol)).toInt();
            const QByteArray &buffer = m_buffers[size_t(entry.index)];
            if (offset < 0 || offset >= buffer.size()) {
                setAddressRefused(outsideBuffer(offset, entry.symbol));
                return QByteArray();
            }
            // Cut off at the end of the buffer: 8 bytes asked at offset 28 of a 30-byte buffer
            // return 2.
            return buffer.mid(offset, command.getDataSize());
        }
        case ReadEntry::Flag:
            return QByteArray(1, char(m_flags[size_t(entry.index)]));
        case ReadEntry::Version:
            return QByteArray(1, char(HmiVersion));
        case ReadEntry::EthState:
            return QByteArray(1, char(ethernetState()));
        case ReadEntry::Second:
            return QByteArray(1, char(Clock::instance()->currentDateTime().time().second()));
        }
    }
    // A command that only writes know reads as nothing; anything else names
    // no symbol at all.
    for (const WriteEntry &entry : writeTable()) {
        if (matches(address, entry.symbol, entry.rule)) {
            clearError();
            return QByteArray();
        }
    }
    // Here neither table knows the address. The empty result is the same as for a write-only
    // command, and only the error state tells them apart.
    setAddressRefused(QStringLiteral("no symbol in address %1").arg(address));
    return QByteArray();
}

bool cpcTorqueController::write(AbstractDeviceInterface *, const CommunicatorCommand &command, const QByteArray &data)
{

    QMutexLocker locker(&m_lock);
    const QString &address = command.address;
    for (const WriteEntry &entry : writeTable()) {
        if (!matches(address, entry.symbol, entry.rule))
            continue;
        // A data symbol: the bytes go into the buffer and nothing is sent.
        if (entry.flag < 0) {
            QByteArray &buffer = m_buffers[size_t(entry.buffer)];
            const int offset = QString(address).remove(QLatin1String(entry.symbol)).toInt();
            // A span may run past the end and lengthen the buffer, but not
            // start beyond it.
            if (offset < 0 || offset > buffer.size()) {
                setAddressRefused(outsideBuffer(offset, entry.symbol));
                return false;
            }
            // Takes out getDataSize() bytes and puts in all of data, so the two lengths decide the
            // new size. Four bytes written at offset 48 of a 50-byte buffer make it 52; two bytes
            // in place of four make it 2 shorter and move the later bytes forward.
            buffer.replace(offset, command.getDataSize(), data);
            clearError();
            return true;
        }
        // Only a first byte of exactly 1 starts a command. Any other value, or empty data, just
        // resets the flag to 0.
        const bool start = !data.isEmpty() && data.at(0) == 1;
        clearError();
        // The error was cleared above, so hasError() after a failed send means that the sender has
        // left its own, more exact message, which is kept. On failure the flag keeps its earlier
        // value.
        if (start && entry.send && !(this->*entry.send)()) {
            if (!hasError())
                setCommError(QStringLiteral("the line did not take the whole %1 frame").arg(QLatin1String(entry.symbol)));
            return false;
        }
        // Reached after a successful send, or for a symbol without a sender such as EnableCurve,
        // where the flag is the whole effect.
        m_flags[size_t(entry.flag)] = start ? 1 : 0;
        return true;
    }
    setAddressRefused(QStringLiteral("no symbol in address %1").arg(address));
    return false;
}

// --- Commands: the listener gets copies of the buffers they carry.

bool cpcTorqueController::sendWorkStart()
{
    // write calls the send methods with m_lock already held, so they use the buffers directly. A
    // false result makes write fail and leaves the command's flag as it was.
    return m_listener->sendWorkStartCMD(m_buffers[TTE_Model_ID], m_buffers[WorkVar], m_buffers[Work2Var]);
}

bool cpcTorqueController::sendSystemCommand()
{
    return m_listener->sendSYSCMD(m_buffers[TTE_Model_ID], m_buffers[SYSCMD]);
}

bool cpcTorqueController::sendPowerOnTest()
{
    // No result is taken from this call, so the command's flag is set whenever it returns.
    m_listener->sendPowerOnTestCMD();
    return true;
}

bool cpcTorqueController::sendLockSequence()
{
    return m_listener->sendLockSequenceSetting(m_buffers[TTE_Model_ID], m_buffers[LockSequenceSetting]);
}

bool cpcTorqueController::sendEngineerRequest()
{
    return m_listener->sendEngineerReqCMD(m_buffers[TTE_Model_ID], m_buffers[EngineerReqCMD]);
}

bool cpcTorqueController::sendAirFlowSetting()
{
    return m_listener->sendAirFlowSettingStart(m_buffers[TTE_Model_ID], m_buffers[AirFlowSetting]);
}

bool cpcTorqueController::sendTorqueAngleSetting()
{
    return m_listener->sendT_A_SettingStartCMD(m_buffers[TTE_Model_ID], m_buffers[T_A_Setting]);
}

bool cpcTorqueController::sendBoardSystemCommand()
{
    return m_listener->sendBoardSYSCMD(m_buffers[TTE_Model_ID], m_buffers[BoardSYSCMD]);
}

bool cpcTorqueController::sendImpactParameterSave()
{
    return m_listener->sendImpactParameterSaveCMD(m_buffers[TTE_Model_ID], m_buffers[ImpactParameter]);
}

bool cpcTorqueController::sendTwParameterSave()
{
    // The two ratios passed here are the members with which updateTW_WorkVariable scales its
    // readings.
    return m_listener->sendTW_ParameterSaveCMD(m_buffers[TTE_Model_ID], m_buffers[TWParameter], m_twReductionRatio,
                                               m_twTorqueRatio);
}

bool cpcTorqueController::sendTtParameterSave()
{
    return m_listener->sendTT_ParameterSaveCMD(m_buffers[TTE_Model_ID], m_buffers[TTParameter]);
}

bool cpcTorqueController::sendSecondTraining()
{
    return m_listener->sendTHTL2CMD();
}

bool cpcTorqueController::sendTraining()
{
    // Only the first 20 bytes are sent. The results that updateTH_TL_PH_PL stores in the same
    // record begin at byte 36.
    return m_listener->sendTHTLCMD(m_buffers[TTE_Model_ID], m_buffers[TH_TL_Var].left(20));
}

bool cpcTorqueController::sendTwWorkStart()
{
    const QByteArray &work = m_buffers[TW_WorkVar];
    // Byte 9 equal to 1 selects scaled values, as in updateTW_WorkVariable. Without a ratio such a
    // start is refused before anything is sent. The size test comes first because a write may have
    // shortened the record.
    if (work.size() > 9 && work.at(9) == 1 && !m_listener->hasTwReductionRatio()) {
        setCommError(QStringLiteral("TW_WorkStart: save the TW parameters first, the target torque has no ratio yet"));
        return false;
    }
    return m_listener->sendTW_WorkStartCMD(m_buffers[TTE_Model_ID], work);
}

bool cpcTorqueController::sendTtWorkStart()
{
    return m_listener->sendTT_WorkStartCMD(m_buffers[TTE_Model_ID], m_buffers[TT_WorkVar]);
}

bool cpcTorqueController::sendRfPairStart()
{
    // The reply sets the mark again when pairing is done.
    putByte(m_buffers[RF_Pair_Var], 44, 0);
    // Runs after the mark is cleared, so a 1 found at byte 44 later comes from a reply to this or
    // a later request, not from an earlier pairing.
    return m_listener->sendRF_PairStartCMD(m_buffers[RF_Pair_Var]);
}

quint8 cpcTorqueController::ethernetState()
{
    // fetch_add returns the count before this read. Reads 1 to 11 see 0 to 10 and answer with the
    // stored state; the twelfth sees 11, looks at the port and starts the count over.
    if (ethStateReads.fetch_add(1) > EthStateRefreshAfter) {
        QFile state(RootFolder::path(QString::fromLatin1(ethernetStateFile)));
        // If the file can't be opened, the last known state stays. Text that is empty or no number
        // gives 0.
        if (state.open(QIODevice::ReadOnly))
            m_ethState = quint8(QString::fromLatin1(state.readAll()).trimmed().toInt());
        ethStateReads = 0;
    }
    return m_ethState;
}

// --- Replies.

void cpcTorqueController::updateStatusBar(const QByteArray &frame)
{
    // Bytes 44 and 45 of the reply are kept raw at 0 and 1, and as levels at 2 and 3: a raw 65
    // gives level 3. The caller holds m_lock. A reply too short for these bytes gives zeros.
    QByteArray &status = m_buffers[statusBarVar];
    putByte(status, 0, byteAt(frame, 44));
    putByte(status, 1, byteAt(frame, 45));
    putByte(status, 2, level(byteAt(frame, 44)));
    putByte(status, 3, level(byteAt(frame, 45)));
}

void cpcTorqueController::emitDataInput()
{
    m_listener->emitDataInput();
}

void cpcTorqueController::clearCurveXY()
{
    // The empty time list is what makes takeCurveSample treat the next sample as the start of a
    // curve.
    m_torqueCurve.clear();
    m_angleCurve.clear();
    m_timeCurve.clear();
    m_maxTorque = 0;
    m_maxAngle = 0;
    m_curveStart = 0;
}

void cpcTorqueController::takeCurveSample(double torque, double angle)
{
    // The inputs count hundredths of torque and tenths of angle: 1250 and 905 become 12.5 and
    // 90.5.
    const double t = torque / 100;
    const double a = angle / 10;
    m_torqueCurve.append(t);
    m_angleCurve.append(a);
    // The maxima start at 0, so a curve with negative values only keeps a maximum of 0.
    m_maxTorque = qMax(m_maxTorque, t);
    m_maxAngle = qMax(m_maxAngle, a);
    const double now = secondsOfDay();
    // The first sample sets the time origin and gets time 0; later ones hold the seconds since
    // then. Each call adds one entry to all three lists.
    if (m_timeCurve.isEmpty()) {
        m_curveStart = now;
        m_timeCurve.append(0);
    } else {
        m_timeCurve.append(now - m_curveStart);
    }
    qCDebug(torqueDriver) << "PresentTorque:" << torque << ";PresentAngle:" << angle;
}

void cpcTorqueController::handOverCurve()
{
    const double last = m_timeCurve.isEmpty() ? 0 : m_timeCurve.last();
    // Two extra points follow the last sample: after 3.5 come 3.6 and 3.7. The time list is then
    // two entries longer than the torque and angle lists.
    m_timeCurve << last + 0.1 << last + 0.2;
    if (m_panels) {
        // The direct call runs in this thread and is done when it returns, so the lists may be
        // cleared below. showWidget is queued when the panels live in another thread, and by then
        // the data is in place.
        QMetaObject::invokeMethod(m_panels, "setCurveData", Qt::DirectConnection, Q_ARG(doubleList, m_torqueCurve),
                                  Q_ARG(doubleList, m_angleCurve), Q_ARG(doubleList, m_timeCurve),
                                  Q_ARG(double, m_maxTorque), Q_ARG(double, m_maxAngle));
        QMetaObject::invokeMethod(m_panels, "showWidget", Qt::AutoConnection);
    }
    clearCurveXY();
}

void cpcTorqueController::updateWorkVariable(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    // With the curve off, a frame equal to the last one is dropped; otherwise a repeated result
    // would raise its counter twice. With the curve on it is taken, because an unchanged reading
    // is still a point in time.
    if (!enableCurve() && !m_lastWorkReply.isEmpty() && m_lastWorkReply == frame)
        return;
    m_lastWorkReply = frame;
    QByteArray &w = m_buffers[WorkVar];
    updateStatusBar(frame);
    put(w, 67, le32(be32(frame, 32)));
    // A reply with code 3 updates only the fields at 47, 53 and 55, besides the status bar and
    // byte 67. The code stored at 51 stays, no sample is taken and nothing is counted.
    if (byteAt(frame, 27) == 3) {
        put(w, 47, floatBytes(float(be32(frame, 19))));
        put(w, 53, le16(be16(frame, 29)));
        putByte(w, 55, byteAt(frame, 31));
        return;
    }
    put(w, 37, le16(be16(frame, 9)));
    put(w, 39, le32(reading15(frame, 11)));
    put(w, 43, floatBytes(float(be32(frame, 15))));
    put(w, 47, floatBytes(float(be32(frame, 19))));
    putByte(w, 51, byteAt(frame, 27));
    put(w, 53, le16(be16(frame, 29)));
    putByte(w, 55, byteAt(frame, 31));
    // The sample is read back from the record, so the fields at 39 and 43 must have been stored
    // before this.
    if (enableCurve())
        takeCurveSample(TorqueFrames::floatOf(w, 43), TorqueFrames::uint32Of(w, 39));
    switch (byteAt(w, 51)) {
    case 0:
    case 1:
        emitDataInput();
        if (enableCurve())
            handOverCurve();
        // Code 0 raises the 32-bit counter at 58, code 1 the one at 62. The curve ends with
        // either.
        count(w, byteAt(w, 51) == 0 ? 58 : 62);
        break;
    case 5:
        qCDebug(torqueDriver) << "=======================> re-hit";
        Q_FALLTHROUGH();
    case 4:
        emitDataInput();
        // Codes 4 and 5 count together with code 0, but the curve is not handed over and goes on
        // with the next sample.
        count(w, 58);
        break;
    default:
        break;
    }
}

void cpcTorqueController::updateTW_WorkVariable(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &v = m_buffers[TW_WorkVar];
    // Byte 9 of the record decides whether readings are converted. If so, torques are multiplied
    // by the reduction ratio (200 at a ratio of 2.5 is stored as 500) and angles are divided by
    // the torque ratio (900 at 1.5 gives 600).
    const bool scaled = byteAt(v, 9) == 1;
    const auto torque = [&](int at) {
        const float value = float(be32(frame, at));
        return floatBytes(scaled ? value * m_twReductionRatio : value);
    };
    const auto angle = [&](int at) {
        const quint32 value = reading15(frame, at);
        return le32(scaled ? TorqueFrames::wireValueOf(float(value) / m_twTorqueRatio) : value);
    };
    // The result fields keep the frame's order, 28 bytes further on: frame byte 14 goes to 42, 22
    // to 50. Bytes 38 and 42 hold the first pair of angle and torque, 46 and 50 the second.
    put(v, 42, torque(14));
    put(v, 50, torque(22));
    put(v, 54, torque(26));
    updateStatusBar(frame);
    putByte(v, 37, byteAt(frame, 9));
    put(v, 38, angle(10));
    put(v, 46, angle(18));
    if (enableCurve()) {
        // No samples yet means that a new curve begins, so the old drawing is cleared before the
        // first one is taken.
        if (m_torqueCurve.isEmpty() && m_panels)
            QMetaObject::invokeMethod(m_panels, "clearWidget", Qt::AutoConnection);
        // With 2 or 3 in byte 8 the curve follows the second pair of readings, otherwise the
        // first.
        const bool second = byteAt(v, 8) == 2 || byteAt(v, 8) == 3;
        takeCurveSample(TorqueFrames::floatOf(v, second ? 50 : 42), TorqueFrames::uint32Of(v, second ? 46 : 38));
    }
    putByte(v, 70, 1);
    const quint8 result = byteAt(v, 37);
    // Other codes are readings along the way: they are stored, but end no curve and raise no
    // counter.
    if (result == 0 || result == 1) {
        emitDataInput();
        count(v, result == 0 ? 71 : 75);
        if (enableCurve())
            handOverCurve();
    }
}

void cpcTorqueController::updateTT_WorkVariable(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &u = m_buffers[TT_WorkVar];
    updateStatusBar(frame);
    putByte(u, 44, byteAt(frame, 17));
    // Signed, unlike the torques in updateWorkVariable: FF FF FF FF is stored as -1.0.
    put(u, 40, floatBytes(float(qint32(be32(frame, 13)))));
    const quint8 result = byteAt(frame, 17);
    // A reply with code 3 refreshes only the status bar and bytes 40 to 44; the other result
    // fields keep their earlier values.
    if (result == 3)
        return;
    put(u, 45, le16(be16(frame, 18)));
    put(u, 47, le16(be16(frame, 20)));
    putByte(u, 49, byteAt(frame, 22));
    put(u, 50, le16(be16(frame, 23)));
    put(u, 36, floatBytes(float(qint32(be32(frame, 9)))));
    if (result == 0 || result == 1) {
        emitDataInput();
        count(u, result == 0 ? 71 : 75);
    }
}

void cpcTorqueController::updateImpactParameter(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &i = m_buffers[ImpactParameter];
    put(i, 0, frame.mid(9, 14));
    // The 14 bytes are copied in frame order. Only the two-byte value at 10 is then turned round
    // to the order of the buffers, so 01 2C becomes 2C 01.
    i.replace(10, 2, reverseArray(i.mid(10, 2)));
}

void cpcTorqueController::updateTH_TL_PH_PL(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &h = m_buffers[TH_TL_Var];
    emitDataInput();
    updateStatusBar(frame);
    // Stored before the range check, so the code is kept even when the part or time is out of
    // range.
    putByte(h, 36, byteAt(frame, 27));
    const int part = byteAt(frame, 9);
    const int time = byteAt(frame, 10);
    // The record has room for parts 1 to 3 and training times 1 to 8 only.
    if (part < 1 || part > 3 || time < 1 || time > 8)
        return;
    // When the reply's code is 0 and byte 23 of WorkVar is 1, the first of the two floats is
    // stored as zero. The second is stored as received.
    const bool suppressed = byteAt(frame, 27) == 0 && byteAt(m_buffers[WorkVar], 23) == 1;
    const auto first = [&](int at) { return suppressed ? QByteArray(4, '\0') : floatBytes(float(be32(frame, at))); };
    if (time % 2 == 1) {
        // Each part has 64 bytes from 37 on, 8 for each time, with the even time of a pair in
        // front of the odd one. Part 1 time 1 gives 64 + 8 - 27 = 45, and part 1 time 2 below
        // gives 64 + 16 - 43 = 37. Part 3 ends at byte 228, just before the mark at 229.
        const int slot = 64 * part + 8 * time - 27;
        put(h, slot, first(11));
        put(h, slot + 4, floatBytes(float(be32(frame, 15))));
        // The 16-bit values follow from byte 230, again even time first: part 1 time 1 gives 2 *
        // 116 = 232, time 2 gives 2 * 115 = 230.
        put(h, 2 * (8 * part + time + 107), le16(be16(frame, 28)));
    } else {
        const int slot = 64 * part + 8 * time - 43;
        put(h, slot, first(19));
        put(h, slot + 4, floatBytes(float(be32(frame, 23))));
        put(h, 2 * (8 * (part - 1) + time + 113), le16(be16(frame, 30)));
        // Only even times have this third value. Part 1 time 2 goes to 278 and part 3 time 8 to
        // 300, the last two bytes of the layout.
        put(h, 8 * (part - 1) + time + 276, le16(be16(frame, 32)));
    }
    // Set only after a result has been stored; replies that returned early do not reach it.
    putByte(h, 229, 1);
}

void cpcTorqueController::updateTH_TL2(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    emitDataInput();
    put(m_buffers[TH_TL_2_Var], 20, floatBytes(float(be32(frame, 9))));
}

void cpcTorqueController::updateT_A_SettingVariable(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &a = m_buffers[T_A_Setting];
    updateStatusBar(frame);
    // Frame byte 9 + n lands at record byte 36 + n. The fields at 38 and 46 are signed, while the
    // one at 42 is 0 unless the top bit of its low 16 bits is set.
    putByte(a, 36, byteAt(frame, 9));
    putByte(a, 37, byteAt(frame, 10));
    put(a, 38, floatBytes(float(qint32(be32(frame, 11)))));
    put(a, 42, floatBytes(float(reading15(frame, 15))));
    put(a, 46, floatBytes(float(qint32(be32(frame, 19)))));
}

void cpcTorqueController::updateAirFlowSetting(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &f = m_buffers[AirFlowSetting];
    put(f, 1, le16(be16(frame, 10)));
    // Copied in frame order, without the swap that the value at 1 gets.
    put(f, 3, frame.mid(12, 2));
}

void cpcTorqueController::updateRF_PairVariable(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &r = m_buffers[RF_Pair_Var];
    // The fields of this reply begin at frame byte 1, not at 9 as in the other replies.
    put(r, 45, le32(be32(frame, 1)));
    putByte(r, 49, byteAt(frame, 5));
    putByte(r, 4, byteAt(frame, 6));
    putByte(r, 50, byteAt(frame, 7));
    put(r, 51, le16(be16(frame, 8)));
    putByte(r, 53, byteAt(frame, 10));
    put(r, 54, le16(be16(frame, 11)));
    put(r, 56, le16(be16(frame, 13)));
    // The mark that sendRfPairStart cleared is set last, when all fields are in place.
    putByte(r, 44, 1);
}

void cpcTorqueController::updateLockSequenceSetting(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &l = m_buffers[LockSequenceSetting];
    // A reply to another sequence than the one sent is not ours.
    if (byteAt(frame, 9) != byteAt(l, 0))
        return;
    // Two groups of a 32-bit value and a byte follow each other, at 21 to 25 and at 26 to 30. Byte
    // 31 then marks that an answer has come.
    put(l, 21, le32(be32(frame, 10)));
    putByte(l, 25, byteAt(frame, 14));
    put(l, 26, le32(be32(frame, 15)));
    putByte(l, 30, byteAt(frame, 19));
    putByte(l, 31, 1);
    updateStatusBar(frame);
}

void cpcTorqueController::updateEngineerReply(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &e = m_buffers[EngineerReply];
    updateStatusBar(frame);
    // Frame byte 9 + n goes to record byte n, up to 16; only the byte order and the number type
    // change. The order of these lines does not matter, as no field overlaps another.
    put(e, 0, le16(be16(frame, 9)));
    put(e, 2, le16(be16(frame, 11)));
    put(e, 4, le16(be16(frame, 13)));
    put(e, 14, le16(be16(frame, 23)));
    putByte(e, 16, byteAt(frame, 25));
    put(e, 6, floatBytes(float(qint32(be32(frame, 15)))));
    put(e, 10, le32(reading15(frame, 19)));
}

void cpcTorqueController::updateBoardSYSCMD(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    QByteArray &b = m_buffers[BoardSYSCMD];
    // A zero in the reply leaves the stored byte as it is, so a reply can change one of the two
    // bytes alone.
    if (byteAt(frame, 9) != 0)
        putByte(b, 0, byteAt(frame, 9));
    if (byteAt(frame, 10) != 0)
        putByte(b, 1, byteAt(frame, 10));
    updateStatusBar(frame);
}

void cpcTorqueController::updatePowerOnTestResult(const QByteArray &record, bool finished)
{
    QMutexLocker locker(&m_lock);
    QByteArray &result = m_buffers[PowerOnResult];
    // The record replaces the whole buffer, its length included. The mark at byte 27 must
    // therefore be set afterwards, and put lengthens a shorter record to hold it.
    result = record;
    if (finished)
        putByte(result, 27, 1);
    qCDebug(torqueDriver) << "cpcTorqueController::updatePowerOnTestResult" << result.toHex();
}

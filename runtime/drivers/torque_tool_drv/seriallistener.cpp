/*
 * Sends the command frames on the caller's thread while a worker thread reads the line and feeds
 * the driver's parsers. The worker has two phases: at first it leaves the line unread and waits
 * for a power-on request, and once that test has run it only collects replies. Flags, ratios and
 * the damage count pass between the threads as atomics, while the driver and channel pointers
 * change only when no worker runs. setDeviceInterface() has to come before the commands, which go
 * through those two pointers.
 */
#include "seriallistener.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "cpctorquecontroller.h"
#include "devicetypes.h"
#include "driverthread.h"
#include "khost.h"
#include "torqueframes.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QVariant>

using namespace TorqueFrames;

namespace {

Q_LOGGING_CATEGORY(torqueLine, "hmi.drivers.torque.line", QtInfoMsg)

} // namespace

SerialListener::SerialListener(QObject *parent)
    : QObject(parent)
{
    connectUserInput();
}

SerialListener::~SerialListener()
{
    stop();
}

void SerialListener::connectUserInput()
{
    // The signal is looked up first because a string-based connect to a missing signal fails only
    // at run time, with a warning and no connection.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("userInput()") >= 0)
        connect(this, SIGNAL(dataInput()), app, SIGNAL(userInput()));
    else
        connect(this, &SerialListener::dataInput, KHost::userInputNotifier(), &KUserInputNotifier::userInput);
}

QString SerialListener::setDeviceInterface(cpcTorqueController *driver, AbstractDeviceInterface *channel)
{
    // The old thread must be gone before the pointers change, since its loop uses both without a
    // lock. With a null channel the call then ends with no thread running.
    stop();
    m_driver = driver;
    m_channel = channel;
    if (!channel)
        return {};
    if (auto *object = dynamic_cast<QObject *>(channel)) {
        // The direct connection runs stop() inside the emitting call, so the close goes on only
        // after the loop has ended; a queued slot would come too late. The unique flag keeps a
        // second call for the same channel from connecting twice.
        if (object->metaObject()->indexOfSignal("aboutToClose()") >= 0)
            connect(object, SIGNAL(aboutToClose()), this, SLOT(lineClosing()),
                    Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    }
    // The controller speaks when it has something to say: a read waits a
    // whole time-out whatever was written before it.
    channel->configure(IOCTL_AWAIT_REPLIES, false);
    // stop() leaves the flag set, and a loop that found it true would end at once.
    m_stop = false;
    m_thread = QThread::create([this] { checkRespone(); });
    m_thread->setObjectName(QStringLiteral("TorqueListener"));
    return DriverThread::start(m_thread, QStringLiteral("listener"));
}

void SerialListener::stop()
{
    if (!m_thread)
        return;
    m_stop = true;
    // A thread cannot wait for itself, and deleting a running QThread aborts the program. On the
    // listener's own thread only the flag is raised; m_thread stays set, so that a later stop()
    // from another thread can join and delete it.
    if (QThread::currentThread() == m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool SerialListener::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void SerialListener::lineClosing()
{
    stop();
}

void SerialListener::emitDataInput()
{
    emit dataInput();
}

// The result compares counts: a line that takes 24 bytes of a 48-byte frame yields false. An empty
// frame yields false too, so a command whose frame could not be built is refused with nothing
// sent.
bool SerialListener::writeData(const QByteArray &frame)
{
    qCDebug(torqueLine) << "writeData" << frame.toHex() << "cnt:" << frame.size();
    if (!m_channel || frame.isEmpty())
        return false;
    QByteArray bytes = frame;
    return m_channel->write(bytes.data(), bytes.size()) == bytes.size();
}

// The curve is emptied before the first frame leaves, so that no sample of the new work is wiped.
// The caller is held for the pause between the frames, and a first frame that fails keeps the
// second from going out.
bool SerialListener::sendWorkStartCMD(const QByteArray &identity, const QByteArray &work, const QByteArray &work2)
{
    m_driver->clearCurveXY();
    // The padding keeps at(0) in range when the record is shorter than 27 bytes; the log then
    // shows 0.
    qCDebug(torqueLine) << "work stage:" << quint8(work.mid(26, 1).leftJustified(1, '\0').at(0));
    if (!writeData(workStart(identity, work)))
        return false;
    Clock::instance()->sleepMs(StepPauseMs);
    return writeData(workCurveSettings(identity, work2));
}

bool SerialListener::sendImpactParameterSaveCMD(const QByteArray &identity, const QByteArray &parameters)
{
    return writeData(impactParameterSave(identity, parameters));
}

bool SerialListener::sendTHTLCMD(const QByteArray &identity, const QByteArray &training)
{
    return writeData(thresholdTraining(identity, training));
}

bool SerialListener::sendT_A_SettingStartCMD(const QByteArray &identity, const QByteArray &setting)
{
    return writeData(torqueAngleSetting(identity, setting));
}

bool SerialListener::sendAirFlowSettingStart(const QByteArray &identity, const QByteArray &setting)
{
    return writeData(airFlowSetting(identity, setting));
}

bool SerialListener::sendTHTL2CMD()
{
    return writeData(secondThresholdTraining());
}

bool SerialListener::sendTW_WorkStartCMD(const QByteArray &identity, const QByteArray &work)
{
    m_driver->clearCurveXY();
    const QByteArray frame = twWorkStart(identity, work, m_reductionRatio, m_torqueRatio);
    qCDebug(torqueLine) << "_TW_TargetAngle" << frame.mid(9, 4).toHex() << "_TW_TargetTorque" << frame.mid(13, 4).toHex();
    return writeData(frame);
}

bool SerialListener::sendTW_ParameterSaveCMD(const QByteArray &identity, const QByteArray &parameters,
                                             float &reductionRatio, float &torqueRatio)
{
    // The builder fills plain floats because an atomic cannot bind to a float reference. The
    // members are set before the write, so the next TW start uses these ratios whatever the write
    // returns.
    float reduction = 0;
    float torque = 0;
    const QByteArray frame = twParameterSave(identity, parameters, reduction, torque);
    m_reductionRatio = reduction;
    m_torqueRatio = torque;
    reductionRatio = reduction;
    torqueRatio = torque;
    qCDebug(torqueLine) << "m_TW_ToreuqeRatio" << torque << "m_TW_ReductionRatio" << reduction;
    return writeData(frame);
}

bool SerialListener::sendRF_PairStartCMD(const QByteArray &pairing)
{
    return writeData(rfPairStart(pairing));
}

bool SerialListener::sendLockSequenceSetting(const QByteArray &identity, const QByteArray &setting)
{
    return writeData(lockSequenceSetting(identity, setting));
}

bool SerialListener::sendEngineerReqCMD(const QByteArray &identity, const QByteArray &request)
{
    return writeData(engineerRequest(identity, request));
}

bool SerialListener::sendTT_WorkStartCMD(const QByteArray &identity, const QByteArray &work)
{
    return writeData(ttWorkStart(identity, work));
}

bool SerialListener::sendTT_ParameterSaveCMD(const QByteArray &identity, const QByteArray &parameters)
{
    return writeData(ttParameterSave(identity, parameters));
}

bool SerialListener::sendSYSCMD(const QByteArray &identity, const QByteArray &command)
{
    return writeData(systemCommand(identity, command));
}

bool SerialListener::sendBoardSYSCMD(const QByteArray &identity, const QByteArray &command)
{
    return writeData(boardSystemCommand(identity, command, Clock::instance()->currentDateTime().date()));
}

// Only raises a flag, so the caller does not wait for the test. The loop looks at it while reply
// mode is off, and several requests before that look make one run.
void SerialListener::sendPowerOnTestCMD()
{
    m_powerOnRequested = true;
}

void SerialListener::processDetailResponse(const QByteArray &frame)
{
    const ReplyType type = replyType(frame);
    if (type == NoReply)
        return;
    if (type != WorkReply && type != TwWorkReply && type != TtWorkReply)
        qCDebug(torqueLine) << "reply" << int(type) << frame.toHex() << (hasRightSum(frame) ? "true" : "false");
    switch (type) {
    case WorkReply:
        m_driver->updateWorkVariable(frame);
        break;
    case ImpactParameterReply:
        m_driver->updateImpactParameter(frame);
        break;
    case TrainingReply:
        m_driver->updateTH_TL_PH_PL(frame);
        break;
    case SecondTrainingReply:
        m_driver->updateTH_TL2(frame);
        break;
    case TwWorkReply:
        m_driver->updateTW_WorkVariable(frame);
        break;
    case RfPairReply:
        m_driver->updateRF_PairVariable(frame);
        break;
    case TtWorkReply:
        m_driver->updateTT_WorkVariable(frame);
        break;
    case SystemReply:
        // The system command's reply changes nothing.
        break;
    case BoardSystemReply:
        m_driver->updateBoardSYSCMD(frame);
        break;
    case TorqueAngleReply:
        m_driver->updateT_A_SettingVariable(frame);
        break;
    case AirFlowReply:
        m_driver->updateAirFlowSetting(frame);
        break;
    case LockSequenceReply:
        m_driver->updateLockSequenceSetting(frame);
        break;
    case EngineerReply:
        m_driver->updateEngineerReply(frame);
        break;
    case NoReply:
        break;
    }
}

// A negative count becomes an empty frame and a read of 20 bytes a 20-byte one, so the caller can
// tell a time-out by the size alone.
QByteArray SerialListener::readFrame()
{
    QByteArray frame(FrameSize, '\0');
    const int count = m_channel->read(frame.data(), FrameSize);
    frame.resize(qBound(0, count, int(FrameSize)));
    return frame;
}

// Both phases run on this thread, so the loop has one reader at a time and takeReplies() cannot
// swallow an answer that the power-on test waits for. The stop flag is looked at between passes,
// so ending takes as long as the read or pause in progress.
void SerialListener::checkRespone()
{
    while (!m_stop) {
        if (m_replyMode) {
            takeReplies();
        } else {
            Clock::instance()->sleepMs(LoopRestMs);
            if (m_powerOnRequested.exchange(false))
                powerOnTestSlot();
        }
    }
}

void SerialListener::takeReplies()
{
    if (!m_replies.readFrom(m_channel)) {
        // A line that fails at once must not spin the loop.
        m_replies.lineFellSilent();
        Clock::instance()->sleepMs(LoopRestMs);
        return;
    }
    QByteArray frame;
    // One read can complete more than one frame, so the finder is emptied before the line is read
    // again.
    while (!m_stop && m_replies.takeFrame(frame))
        processDetailResponse(frame);
    const qint64 damaged = m_replies.damagedFrames();
    // The exchange stores the new total and yields the old one: going from 2 to 3 warns once,
    // staying at 3 is silent.
    if (damaged != m_damagedReplies.exchange(damaged))
        qCWarning(torqueLine) << "reply with a wrong sum dropped;" << damaged << "so far";
}

// Gathers the answers of the steps in one record, which goes to the driver after each good step.
// Byte 29 is set to 1 after a short answer, byte 28 to the number of a step whose answer was
// refused: a bad answer to step 2 leaves 2 there and skips the rest. Each way out switches to
// reply mode, so a failed test does not keep later replies from being read.
void SerialListener::powerOnTestSlot()
{
    QByteArray record(PowerOnRecordSize, '\0');
    for (int step = 1; step <= PowerOnSteps && !m_stop; ++step) {
        if (step > 1)
            Clock::instance()->sleepMs(StepPauseMs);
        // A request the line did not take leaves its answer out: the read
        // below tells.
        writeData(powerOnRequest(step));
        const QByteArray answer = readFrame();
        qCDebug(torqueLine) << "power-on recv" << step << answer.toHex();
        if (answer.size() < FrameSize) {
            qCDebug(torqueLine) << "time out";
            record[29] = 1;
            break;
        }
        if (!isGoodPowerOnAnswer(answer, step)) {
            record[28] = char(step);
            break;
        }
        takePowerOnAnswer(record, answer, step);
        // The last good step reports the end here and returns; the report after the loop is for
        // failed runs.
        m_driver->updatePowerOnTestResult(record, step == PowerOnSteps);
        if (step == PowerOnSteps) {
            m_replyMode = true;
            return;
        }
    }
    // A run cut short by stop() has no result, so nothing is reported as finished.
    if (!m_stop)
        m_driver->updatePowerOnTestResult(record, true);
    m_replyMode = true;
}

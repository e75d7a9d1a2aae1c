#ifndef SERIALLISTENER_H
#define SERIALLISTENER_H

#include "framefinder.h"
#include "torqueframes.h"

#include <QByteArray>
#include <QObject>

#include <atomic>

class AbstractDeviceInterface;
class QThread;
class cpcTorqueController;

// The torque-tool controller's line. Commands go out on the caller's thread
// (the link's poll thread, inside the driver's write); on a thread of its
// own the listener runs the controller's power-on test once it is asked for
// and then reads what the line brings, finds the 48-byte replies in it
// (whatever came before them or however the reads cut them) and hands each
// sound one to the driver's parser for its kind; a reply whose sum is
// wrong is counted and dropped. No command is repeated and no reply
// awaited: the driver learns of answers through its parsers only.
//
// Tool activity counts as operator activity: dataInput() reaches the
// application's userInput() signal where the application has one, else the
// host's user-input notifier.
class SerialListener : public QObject
{
    Q_OBJECT

public:
    // How long the loop rests between looks for a power-on request and
    // after a failed read, and the pause between the power-on steps and
    // between the two frames of a work start.
    static constexpr int LoopRestMs = 5;
    static constexpr int StepPauseMs = 100;

    explicit SerialListener(QObject *parent = nullptr);
    // Stops the loop and waits for the thread.
    ~SerialListener() override;

    // Starts the thread and its loop on `channel` for `driver`. The loop
    // ends when stop() is called or the channel is about to close. Empty,
    // or why the thread does not run (DriverThread).
    QString setDeviceInterface(cpcTorqueController *driver, AbstractDeviceInterface *channel);
    // Ends the loop after the read in progress and waits for the thread.
    void stop();
    bool isRunning() const;
    bool isReplyMode() const { return m_replyMode; }
    // Replies framed right but with a wrong sum, dropped since the start.
    qint64 damagedReplies() const { return m_damagedReplies; }

    void emitDataInput();
    // True when the channel took the whole frame.
    bool writeData(const QByteArray &frame);

    // The commands: each builds its frame (TorqueFrames) and writes it; true
    // when the line took it whole. `identity` is the tool's identity record.
    bool sendWorkStartCMD(const QByteArray &identity, const QByteArray &work, const QByteArray &work2);
    bool sendImpactParameterSaveCMD(const QByteArray &identity, const QByteArray &parameters);
    bool sendTHTLCMD(const QByteArray &identity, const QByteArray &training);
    bool sendT_A_SettingStartCMD(const QByteArray &identity, const QByteArray &setting);
    bool sendAirFlowSettingStart(const QByteArray &identity, const QByteArray &setting);
    bool sendTHTL2CMD();
    // False, sending nothing, when mode 1 finds no reduction ratio to divide
    // the target torque by (no TW parameters saved yet).
    bool sendTW_WorkStartCMD(const QByteArray &identity, const QByteArray &work);
    // Whether a TW parameter save gave the ratio that mode 1 divides by.
    bool hasTwReductionRatio() const { return m_reductionRatio != 0.0f; }
    bool sendTW_ParameterSaveCMD(const QByteArray &identity, const QByteArray &parameters, float &reductionRatio,
                                 float &torqueRatio);
    bool sendRF_PairStartCMD(const QByteArray &pairing);
    bool sendLockSequenceSetting(const QByteArray &identity, const QByteArray &setting);
    bool sendEngineerReqCMD(const QByteArray &identity, const QByteArray &request);
    bool sendTT_WorkStartCMD(const QByteArray &identity, const QByteArray &work);
    bool sendTT_ParameterSaveCMD(const QByteArray &identity, const QByteArray &parameters);
    bool sendSYSCMD(const QByteArray &identity, const QByteArray &command);
    bool sendBoardSYSCMD(const QByteArray &identity, const QByteArray &command);
    // Asks the listener's thread to run the power-on test.
    void sendPowerOnTestCMD();

    // Hands a reply to the driver's parser for its kind; other blocks are
    // dropped.
    void processDetailResponse(const QByteArray &frame);

signals:
    void dataInput();

private slots:
    // The channel closes: the loop must not read it any more.
    void lineClosing();

private:
    // The loop of the listener's thread, the replies it finds in one read,
    // and the power-on test it runs.
    void checkRespone();
    void takeReplies();
    void powerOnTestSlot();
    void connectUserInput();
    // One 48-byte read: what came, shorter when the line fell silent.
    QByteArray readFrame();

    cpcTorqueController *m_driver = nullptr;
    AbstractDeviceInterface *m_channel = nullptr;
    QThread *m_thread = nullptr;
    std::atomic<float> m_reductionRatio{0.0f};
    std::atomic<float> m_torqueRatio{0.0f};
    std::atomic<bool> m_replyMode{false};
    std::atomic<bool> m_powerOnRequested{false};
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_damagedReplies{0};
    // Two frames: a reply whose start came late in one read and its rest.
    FrameFinder m_replies{2 * TorqueFrames::FrameSize, TorqueFrames::scanReply};
};

#endif // SERIALLISTENER_H

#ifndef CPCTORQUECONTROLLER_H
#define CPCTORQUECONTROLLER_H

#include "driverbase.h"

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QVector>

#include <array>
#include <vector>

class SerialListener;
class WidgetWrapper;

// The CPC torque-tool controller on an RS-232 line. No frame is exchanged in
// read or write: the driver keeps an image of the controller's records in
// named byte buffers, the symbols, and an address names a symbol and a
// decimal byte offset (WorkVar16). Reads return buffer bytes or a one-byte
// state; writes change buffer bytes or, for a command symbol written with 1,
// send the command through the serial listener. The listener's thread feeds
// the controller's replies to the parsers below, which fill the buffers and
// gather the torque and angle curves that the curve panels show.
//
// A command the line does not take whole fails the write with an error;
// nothing else waits for the controller.
class cpcTorqueController : public DriverBase
{
    Q_OBJECT

public:
    // The symbol buffers, in their order of declaration.
    enum Buffer {
        TTE_Model_ID, TH_TL_2_Var, TH_TL_Var, ImpactParameter, WorkVar, Work2Var, statusBarVar, TWParameter,
        TW_WorkVar, RF_Pair_Var, TT_WorkVar, TTParameter, SYSCMD, BoardSYSCMD, T_A_Setting, AirFlowSetting,
        PowerOnResult, LockSequenceSetting, EngineerReqCMD, EngineerReply, BufferCount
    };
    static constexpr int CommandFlagCount = 17;
    static constexpr int EnableCurveFlag = 7;
    static constexpr quint8 HmiVersion = 3;

    cpcTorqueController();
    ~cpcTorqueController() override;

    bool initialize(AbstractDeviceInterface *channel) override;
    bool validation(const QString &text) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // The reply parsers, called on the listener's thread with a whole frame.
    void updateWorkVariable(const QByteArray &frame);
    void updateImpactParameter(const QByteArray &frame);
    void updateTH_TL_PH_PL(const QByteArray &frame);
    void updateTH_TL2(const QByteArray &frame);
    void updateTW_WorkVariable(const QByteArray &frame);
    void updateRF_PairVariable(const QByteArray &frame);
    void updateTT_WorkVariable(const QByteArray &frame);
    void updateBoardSYSCMD(const QByteArray &frame);
    void updateT_A_SettingVariable(const QByteArray &frame);
    void updateAirFlowSetting(const QByteArray &frame);
    void updateLockSequenceSetting(const QByteArray &frame);
    void updateEngineerReply(const QByteArray &frame);
    void updatePowerOnTestResult(const QByteArray &record, bool finished);
    // Starts a new curve. Called with the lock held (inside write, or by a
    // parser).
    void clearCurveXY();

    SerialListener *listener() const { return m_listener; }
    WidgetWrapper *curvePanels() const;
    // A copy of a buffer, for a look from outside.
    QByteArray buffer(Buffer which) const;

private:
    using Sender = bool (cpcTorqueController::*)();
    struct ReadEntry;
    struct WriteEntry;
    static const std::vector<WriteEntry> &writeTable();
    // The refusal of an offset beyond a symbol's buffer.
    static QString outsideBuffer(int offset, const char *symbol);

    // Status bytes 0 to 3 from frame bytes 44 and 45. The caller holds the lock.
    void updateStatusBar(const QByteArray &frame);
    // One point of the curve being gathered. The caller holds the lock.
    void takeCurveSample(double torque, double angle);
    // Hands the gathered curve to the panels and starts a new one.
    void handOverCurve();
    void emitDataInput();
    quint8 ethernetState();
    bool enableCurve() const { return m_flags[EnableCurveFlag] != 0; }

    bool sendWorkStart();
    bool sendSystemCommand();
    bool sendPowerOnTest();
    bool sendLockSequence();
    bool sendEngineerRequest();
    bool sendAirFlowSetting();
    bool sendTorqueAngleSetting();
    bool sendBoardSystemCommand();
    bool sendImpactParameterSave();
    bool sendTwParameterSave();
    bool sendTtParameterSave();
    bool sendSecondTraining();
    bool sendTraining();
    bool sendTwWorkStart();
    bool sendTtWorkStart();
    bool sendRfPairStart();

    mutable QMutex m_lock;
    QPointer<WidgetWrapper> m_panels;
    SerialListener *m_listener;
    std::array<QByteArray, BufferCount> m_buffers;
    std::array<quint8, CommandFlagCount> m_flags{};
    float m_twReductionRatio = 1.0f;
    float m_twTorqueRatio = 1.0f;
    QVector<double> m_torqueCurve;
    QVector<double> m_angleCurve;
    QVector<double> m_timeCurve;
    double m_maxTorque = 0;
    double m_maxAngle = 0;
    double m_curveStart = 0;
    quint8 m_ethState = 0;
    // The previous work reply: an equal one changes nothing while curves are off.
    QByteArray m_lastWorkReply;
};

#endif // CPCTORQUECONTROLLER_H

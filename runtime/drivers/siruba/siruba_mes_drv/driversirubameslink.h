#ifndef DRIVERSIRUBAMESLINK_H
#define DRIVERSIRUBAMESLINK_H

#include "driverbase.h"
#include "driverchanneluser.h"

#include <QByteArray>
#include <QMutex>

#include <memory>

class SerialListener;

// A panel on a Siruba sewing machine answering the manufacturing execution
// system on an RS-232 line. Tags reach four buffers: the registration
// report and the run state record that the panel sends, the equipment
// control record the host sent last, and the report returned for it. The
// listener answers the host; a write of 1 to SET_RUN_STATE sends the run
// state record unasked.
//
// Each buffer keeps its size: a write that does not fit is refused, so no
// frame carries more than its length field says.
class DriverSirubaMesLink : public DriverBase, public DriverChannelUser
{
    Q_OBJECT
    Q_INTERFACES(DriverChannelUser)

public:
    static constexpr int RegRepSize = 50;
    static constexpr int RunStateSize = 86;
    static constexpr int EquipControlSize = 50;
    static constexpr int EquipControlRepSize = 6;

    DriverSirubaMesLink();
    ~DriverSirubaMesLink() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool initialize(AbstractDeviceInterface *channel) override;
    bool validation(const QString &text) override;
    void releaseChannel(AbstractDeviceInterface *channel) override;

    // What the listener answers with and stores, under the buffers' lock:
    // the registration report and the equipment control report as frames
    // (the text field not yet turned), and an equipment control record
    // from its received frame without the CRC.
    QByteArray getRegRep();
    QByteArray getEquipControlRep();
    void setEquipControl(const QByteArray &frame);
    // The listener, once initialize() made it.
    const SerialListener *listener() const { return m_listener.get(); }

private:
    // Keeps the listener on the channel the link hands over.
    void listen(AbstractDeviceInterface *channel);
    bool writeRunState(AbstractDeviceInterface *channel, const QByteArray &data);
    bool writeBuffer(QByteArray &buffer, int offset, const QByteArray &bytes, bool shared);

    QMutex m_mutex;
    QByteArray m_regRep;
    QByteArray m_equipControl;
    QByteArray m_equipControlRep;
    // Used by the poll thread only.
    QByteArray m_runState;
    char m_runStateFlag = 0;
    std::unique_ptr<SerialListener> m_listener;
};

#endif // DRIVERSIRUBAMESLINK_H

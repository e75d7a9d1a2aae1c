#ifndef SIRUBA_MES_SERIALLISTENER_H
#define SIRUBA_MES_SERIALLISTENER_H

#include "linelistener.h"

class AbstractDeviceInterface;
class DriverSirubaMesLink;

// The MES host's side of the line: the listener reads the host's frames,
// checks their CRC and answers a registration ask with the registration
// report and an equipment control record with its report. Every frame the
// panel sends, answers and the run state alike, rests 130 ms first.
class SerialListener : public LineListener
{
    Q_OBJECT

public:
    static constexpr int SendPauseMs = 130;
    // The rest after a read that brought no header, and before reading the
    // rest of a frame.
    static constexpr int IdleMs = 50;
    static constexpr int RestPauseMs = 5;

    explicit SerialListener(QObject *parent = nullptr);
    ~SerialListener() override;

    // Listens on `device` for `driver`.
    void setDeviceInterface(DriverSirubaMesLink *driver, AbstractDeviceInterface *device);
    // True when the channel took the whole frame.
    bool writeData(const QByteArray &frame);

    // The answer to a frame whose header had `lengthByte` and whose `rest`
    // (data and CRC) followed it; empty when none is due. Stores what an
    // equipment control record brings.
    QByteArray answer(quint8 lengthByte, const QByteArray &rest);

protected:
    void listenOnce() override;

private:
    DriverSirubaMesLink *m_driver = nullptr;
};

#endif // SIRUBA_MES_SERIALLISTENER_H

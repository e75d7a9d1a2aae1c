#ifndef SIRUBA_MES_SERIALLISTENER_H
#define SIRUBA_MES_SERIALLISTENER_H

#include "framefinder.h"
#include "linelistener.h"
#include "mesframes.h"

#include <atomic>

class AbstractDeviceInterface;
class DriverSirubaMesLink;

// The MES host's side of the line: the listener reads what the line brings,
// finds the host's frames in it by their magic (whatever came before them
// or however the reads cut them), checks their CRC and answers a
// registration ask with the registration report and an equipment control
// record with its report; a frame whose CRC is wrong is counted, not
// answered. Every frame the panel sends, answers and the run state alike,
// rests 130 ms first.
class SerialListener : public LineListener
{
    Q_OBJECT

public:
    static constexpr int SendPauseMs = 130;

    explicit SerialListener(QObject *parent = nullptr);
    ~SerialListener() override;

    // Listens on `device` for `driver`; empty, or why it cannot.
    QString setDeviceInterface(DriverSirubaMesLink *driver, AbstractDeviceInterface *device);
    // True when the channel took the whole frame.
    bool writeData(const QByteArray &frame);

    // The answer to a frame whose header had `lengthByte` and whose `rest`
    // (data and CRC) followed it; empty when none is due. Stores what an
    // equipment control record brings.
    QByteArray answer(quint8 lengthByte, const QByteArray &rest);
    // Frames with a wrong CRC, dropped since the start.
    qint64 damagedFrames() const { return m_damagedFrames; }

protected:
    void listenOnce() override;

private:
    DriverSirubaMesLink *m_driver = nullptr;
    FrameFinder m_frames{2 * MesFrames::LongestFrame, MesFrames::scanFrame};
    std::atomic<qint64> m_damagedFrames{0};
};

#endif // SIRUBA_MES_SERIALLISTENER_H

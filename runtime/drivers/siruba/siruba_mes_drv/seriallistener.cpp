#include "seriallistener.h"

#include "driversirubameslink.h"
#include "mesframes.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(mesLine, "hmi.drivers.siruba.mes", QtInfoMsg)

} // namespace

SerialListener::SerialListener(QObject *parent)
    : LineListener(parent)
{
}

SerialListener::~SerialListener()
{
    stop();
}

QString SerialListener::setDeviceInterface(DriverSirubaMesLink *driver, AbstractDeviceInterface *device)
{
    stop();
    m_driver = driver;
    return start(device, QStringLiteral("SirubaMesListener"));
}

bool SerialListener::writeData(const QByteArray &frame)
{
    return writeFrame(frame, SendPauseMs);
}

QByteArray SerialListener::answer(quint8 lengthByte, const QByteArray &rest)
{
    if (rest.isEmpty() || !m_driver)
        return QByteArray();
    switch (quint8(rest.at(0))) {
    case MesFrames::RegistrationAsk:
        if (!MesFrames::hasRightCrc(lengthByte, rest)) {
            qCDebug(mesLine) << "RegAsk CRC is fail";
            return QByteArray();
        }
        qCDebug(mesLine) << "Reg Ask is received";
        qCDebug(mesLine) << "Send RegRep";
        return MesFrames::withTextField(m_driver->getRegRep());
    case MesFrames::EquipmentControl: {
        if (!MesFrames::hasRightCrc(lengthByte, rest)) {
            qCDebug(mesLine) << "EquipControl CRC is fail";
            return QByteArray();
        }
        qCDebug(mesLine) << "EquipControl is received";
        QByteArray frame = MesFrames::magic();
        frame += char(lengthByte);
        frame += '\0';
        frame += rest.left(rest.size() - MesFrames::CrcSize);
        m_driver->setEquipControl(frame);
        qCDebug(mesLine) << "Send EquipControlRep";
        return m_driver->getEquipControlRep();
    }
    default:
        return QByteArray();
    }
}

void SerialListener::listenOnce()
{
    if (!readInto(m_frames)) {
        m_frames.lineFellSilent();
        return;
    }
    QByteArray frame;
    while (!stopRequested() && m_frames.takeFrame(frame)) {
        const QByteArray reply = answer(quint8(frame.at(4)), frame.mid(MesFrames::HeaderSize));
        if (!reply.isEmpty() && !writeData(reply))
            qCDebug(mesLine) << "reply not sent whole" << reply.toHex();
    }
    const qint64 damaged = m_frames.damagedFrames();
    if (damaged != m_damagedFrames.exchange(damaged))
        qCWarning(mesLine) << "frame with a wrong CRC dropped;" << damaged << "so far";
}

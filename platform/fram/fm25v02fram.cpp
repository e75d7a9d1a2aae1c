/*
 * Turns memory reads and writes into command frames for the FM25V02 and sends them through the
 * transport it owns. Each public command takes the mutex once and then calls helpers that take no
 * lock, as this mutex is not recursive. Memory and status writes share writeLocked(), which sends
 * a write enable before the frame and a write disable after it.
 */
#include "fm25v02fram.h"
#include "spitransport.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

SpiTransport::~SpiTransport() = default;

Fm25v02Fram::Fm25v02Fram(std::unique_ptr<SpiTransport> transport)
    : m_transport(std::move(transport))
{
}

Fm25v02Fram::~Fm25v02Fram()
{
    sleep();
}

// The address goes high byte first, and 0x7F drops everything above bit 14: 300 is 0x012C and is
// sent as 01 2C, 32768 as 00 00.
QByteArray Fm25v02Fram::addressed(char opcode, quint32 address)
{
    QByteArray frame;
    frame.append(opcode);
    frame.append(char((address >> 8) & 0x7F));
    frame.append(char(address & 0xFF));
    return frame;
}

bool Fm25v02Fram::read(quint32 address, char *buffer, quint32 length)
{
    QMutexLocker locker(&m_mutex);
    QByteArray received;
    // An answer of another length is a failure too, so the copy below cannot run past the bytes
    // received.
    if (!m_transport->transfer(addressed(Read, address), int(length), &received) || received.size() != int(length)) {
        qDebug() << "PFram::FM25V02_READ fail";
        return false;
    }
    std::memcpy(buffer, received.constData(), length);
    return true;
}

bool Fm25v02Fram::write(quint32 address, const char *buffer, quint32 length)
{
    QMutexLocker locker(&m_mutex);
    return writeLocked(addressed(Write, address) + QByteArray(buffer, int(length)));
}

bool Fm25v02Fram::writeLocked(const QByteArray &frame)
{
    // Write disable runs even after a failed frame, so the chip is never
    // left open for writing.
    if (!sendByte(WriteEnable))
        return false;
    const bool written = m_transport->transfer(frame);
    if (!written)
        qDebug() << "PFram::FM25V02_WRITE fail";
    // sendByte() stands first so that it runs whatever `written` holds; the other way round, &&
    // would skip it after a failed frame.
    return sendByte(WriteDisable) && written;
}

QByteArray Fm25v02Fram::readStatus()
{
    QMutexLocker locker(&m_mutex);
    QByteArray status;
    if (!m_transport->transfer(QByteArray(1, ReadStatus), 1, &status)) {
        qDebug() << "PFram::FM25V02_RDSR fail";
        return QByteArray();
    }
    return status;
}

bool Fm25v02Fram::writeStatus(quint8 status)
{
    QMutexLocker locker(&m_mutex);
    QByteArray frame;
    frame.append(WriteStatus);
    frame.append(char(status));
    return writeLocked(frame);
}

QByteArray Fm25v02Fram::readId()
{
    QMutexLocker locker(&m_mutex);
    QByteArray id;
    if (!m_transport->transfer(QByteArray(1, ReadId), 9, &id)) {
        qDebug() << "PFram::FM25V02_RDID fail";
        return QByteArray();
    }
    return id;
}

bool Fm25v02Fram::sleep()
{
    QMutexLocker locker(&m_mutex);
    return sendByte(Sleep);
}

bool Fm25v02Fram::sendByte(char byte)
{
    if (m_transport->transfer(QByteArray(1, byte)))
        return true;
    qDebug() << "PFram::MSPISendData fail";
    return false;
}

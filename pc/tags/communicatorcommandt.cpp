#include "communicatorcommandt.h"

#include "communicatorcommand.h"

#include <QDataStream>
#include <QStringList>

namespace {

// Guards the two address operations of every value.
QMutex &addressLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

CommunicatorCommandT::CommunicatorCommandT(const CommunicatorCommandT &other)
{
    copyFields(other);
}

CommunicatorCommandT &CommunicatorCommandT::operator=(const CommunicatorCommandT &other)
{
    if (this != &other)
        copyFields(other);
    return *this;
}

CommunicatorCommandT::CommunicatorCommandT(const CommunicatorCommand &command)
{
    *this = command;
}

CommunicatorCommandT &CommunicatorCommandT::operator=(const CommunicatorCommand &command)
{
    m_address = command.address;
    m_dataType = command.dataType;
    m_length = command.length;
    m_scanTime = command.scanTime;
    makekey();
    return *this;
}

void CommunicatorCommandT::copyFields(const CommunicatorCommandT &other)
{
    m_address = other.m_address;
    m_dataType = other.m_dataType;
    m_length = other.m_length;
    m_scanTime = other.m_scanTime;
    m_key = other.m_key;
}

void CommunicatorCommandT::makekey()
{
    QMutexLocker locker(&m_lock);
    m_key = QStringLiteral("%1_%2_%3").arg(m_address).arg(m_dataType).arg(m_length);
}

void CommunicatorCommandT::outputDataStream(QDataStream &stream)
{
    QMutexLocker locker(&m_lock);
    stream << m_scanTime << m_dataType << m_length << m_address;
}

void CommunicatorCommandT::inputDataStream(QDataStream &stream)
{
    QMutexLocker locker(&m_lock);
    stream >> m_scanTime >> m_dataType >> m_length >> m_address;
}

QString CommunicatorCommandT::dataTypeName() const
{
    QMutexLocker locker(&m_lock);
    switch (m_dataType) {
    case 0:
        return QStringLiteral("Bit");
    case 1:
        return QStringLiteral("Byte");
    case 2:
        return QStringLiteral("Word");
    case 3:
        return QStringLiteral("Double Word");
    default:
        return QStringLiteral("unknow type");
    }
}

bool CommunicatorCommandT::isNull() const
{
    QMutexLocker locker(&m_lock);
    return m_address.isEmpty() || m_address == QLatin1String("S>NULL");
}

int CommunicatorCommandT::getDataSize() const
{
    QMutexLocker locker(&m_lock);
    switch (m_dataType) {
    case 0:
        return m_length <= 1 ? m_length : m_length / 8 + 1;
    case 1:
        return m_length;
    case 2:
        return m_length * 2;
    case 3:
    case 4:
        return m_length * 4;
    default:
        return m_length;
    }
}

int CommunicatorCommandT::getStationId(const CommunicatorCommandT &command)
{
    QMutexLocker locker(&addressLock());
    const QStringList parts = command.m_address.split(QLatin1Char('-'));
    return parts.size() >= 2 ? parts.first().toInt() : -1;
}

QString CommunicatorCommandT::getAddressString(const CommunicatorCommandT &command)
{
    QMutexLocker locker(&addressLock());
    const QStringList parts = command.m_address.split(QLatin1Char('-'));
    return parts.size() >= 2 ? parts.at(1) : command.m_address;
}

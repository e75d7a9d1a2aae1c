#ifndef BENCHSLAVE_H
#define BENCHSLAVE_H

#include "peerprocess.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

// The test slave, started and ready; its ports from the "ready" line.
class Slave
{
public:
    explicit Slave(const QStringList &arguments)
        : m_process(QStringLiteral(HMI_MODBUS_TEST_SLAVE), arguments)
    {
        m_process.setReadyLine(QRegularExpression(QStringLiteral("^ready ([\\d ]+)$")));
        m_process.setStartTimeout(15000);
        m_process.setMaxLifetime(30 * 60 * 1000);
    }

    bool start(QString *error)
    {
        if (!m_process.start()) {
            *error = m_process.lastError();
            return false;
        }
        for (const QString &port : m_process.readyMatch().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m_ports.append(port.toUShort());
        return true;
    }

    QList<quint16> ports() const { return m_ports; }

private:
    PeerProcess m_process;
    QList<quint16> m_ports;
};

#endif // BENCHSLAVE_H

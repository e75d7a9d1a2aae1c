#ifndef RETURNINGSLAVE_H
#define RETURNINGSLAVE_H

#include "heldport.h"
#include "modbustestslave.h"
#include "peerprocess.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <memory>

// The libmodbus test slave (HMI_MODBUS_TEST_SLAVE) as a device that goes
// away and comes back: ended, what it was sent meanwhile is lost with it;
// started again on the same port with the same start values ("HR:0=1")
// and further options of the slave (`options`, as "--refuse-while 9:10").
// The port is held for the object's life, so that no other program is given
// it while the slave is away: a connection to it is refused meanwhile.
class ReturningSlave
{
public:
    explicit ReturningSlave(const QStringList &sets, const QStringList &options = {})
        : m_sets(sets)
        , m_options(options)
    {
    }

    // The first start.
    bool start() { return startOn(m_held.port()); }
    quint16 port() const { return m_port; }
    QString lastError() const { return m_slave ? m_slave->lastError() : m_holdError; }

    // Writes holding registers from `address` of the running slave, which
    // it holds again when it comes back, as a PLC keeps its memory.
    bool setRegisters(int address, const QVector<quint16> &values)
    {
        QStringList numbers;
        for (quint16 value : values)
            numbers << QString::number(value);
        m_sets << QStringLiteral("HR:%1=%2").arg(address).arg(numbers.join(QLatin1Char(',')));
        return ModbusTestSlave::writeRegistersAt(m_port, address, values);
    }

    // A start value (as "--set" takes it) the slave holds from its next
    // return on: a device that changed while it was away.
    void holdOnReturn(const QString &set) { m_sets << set; }

    void leave()
    {
        keepWrites();
        m_slave.reset();
    }
    bool comeBack() { return startOn(m_held.port()); }

    // Every write the slave received so far, in every life, in order, as
    // its "--log-writes" prints them: "write HR ADDRESS VALUES MS".
    QStringList writes()
    {
        keepWrites();
        return m_writes;
    }

private:
    void keepWrites()
    {
        if (!m_slave)
            return;
        QStringList lines = QString::fromLatin1(m_slave->output(QProcess::StandardOutput)).split('\n');
        lines.removeLast(); // not ended yet, or empty
        m_writes += lines.mid(m_linesKept).filter(QRegularExpression("^write "));
        m_linesKept = lines.size();
    }

    bool startOn(quint16 port)
    {
        m_linesKept = 0;
        if (port == 0) {
            m_slave.reset();
            m_holdError = QStringLiteral("no port to hold: ") + m_held.error();
            return false;
        }
        QStringList arguments = QStringList{"--tcp", QString::number(port), "--log-writes"} + m_options;
        for (const QString &set : m_sets)
            arguments << "--set" << set;
        m_slave = std::make_unique<PeerProcess>(QStringLiteral(HMI_MODBUS_TEST_SLAVE), arguments);
        m_slave->setReadyLine(QRegularExpression("^ready (\\d+)$"));
        if (!m_slave->start())
            return false;
        m_port = m_slave->readyMatch().captured(1).toUShort();
        return true;
    }

    QStringList m_sets;
    const QStringList m_options;
    QStringList m_writes;
    // The output lines of the running slave already looked at.
    int m_linesKept = 0;
    HeldPort m_held;
    QString m_holdError;
    std::unique_ptr<PeerProcess> m_slave;
    quint16 m_port = 0;
};

// Sleeps until the wall clock reaches `moment`, for a test that times an
// outage against the host's clock.
inline void sleepUntil(const QDateTime &moment)
{
    const qint64 ms = QDateTime::currentDateTime().msecsTo(moment);
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

#endif // RETURNINGSLAVE_H

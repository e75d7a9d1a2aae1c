#ifndef MODBUSTESTSLAVE_H
#define MODBUSTESTSLAVE_H

#include "peerprocess.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The libmodbus test slave (hmi_modbus_test_slave) serving Modbus TCP on a
// free port of 127.0.0.1 for the life of this object, and its memory read
// and written through a master of our own, one connection a call.
class ModbusTestSlave
{
public:
    // `sets` are the slave's start values as its "--set" takes them ("HR:0=1").
    explicit ModbusTestSlave(const QStringList &sets = {});
    // A slave that also keeps a trace of every request it serves (requests()).
    static ModbusTestSlave traced(const QStringList &sets = {});
    // A paused slave is let go on before it is ended.
    ~ModbusTestSlave();

    // Starts the slave and waits until it serves; lastError() says why not.
    bool start();
    QString lastError() const { return m_process.lastError(); }
    quint16 port() const { return m_port; }

    // A silent slave: it keeps its connections but answers nothing until
    // resumed (SIGSTOP and SIGCONT).
    bool pause();
    bool resume();

    // A holding register, -1 when it cannot be read.
    int readRegister(int address) const;
    bool writeRegister(int address, quint16 value) const;
    // `count` holding registers from `address`; empty when they cannot be read.
    QVector<quint16> readRegisters(int address, int count) const;
    bool writeRegisters(int address, const QVector<quint16> &values) const;
    // Text in `count` holding registers from `address`, kept as the Modbus
    // drivers keep a text tag: two characters a register, the first in the
    // low byte, zero-filled. Reading stops at the first zero byte.
    bool writeText(int address, const QByteArray &text, int count) const;
    QByteArray readText(int address, int count) const;
    // A coil, -1 when it cannot be read.
    int readCoil(int address) const;

    // The holding registers of a test slave at 127.0.0.1:`port` that another
    // object started (with arguments this class does not give), as above.
    static QVector<quint16> readRegistersAt(quint16 port, int address, int count);
    static bool writeRegistersAt(quint16 port, int address, const QVector<quint16> &values);

    // Of a traced slave: every request served so far, in order, as
    // "FUNCTION ADDRESS COUNT" (the reads and writes of this object's own
    // master included).
    QStringList requests();

private:
    ModbusTestSlave(const QStringList &sets, bool trace);
    static QStringList arguments(const QStringList &sets, bool trace);

    PeerProcess m_process;
    quint16 m_port = 0;
    bool m_paused = false;
};

#endif // MODBUSTESTSLAVE_H

#ifndef MODBUSLISTENER_H
#define MODBUSLISTENER_H

#include <QString>

// The listening TCP socket of the Modbus server: address reuse on,
// non-blocking, bound to one IPv4 address (every local address when none
// is given) and a port. Owns the socket.
class ModbusListener
{
public:
    ModbusListener() = default;
    ~ModbusListener() { close(); }
    ModbusListener(const ModbusListener &) = delete;
    ModbusListener &operator=(const ModbusListener &) = delete;

    // False, with errorText(), when a step fails; nothing is left open then.
    bool open(const QString &address, quint16 port, int backlog);
    void close();

    int descriptor() const { return m_socket; }
    bool isOpen() const { return m_socket >= 0; }
    // The port bound: the one the system chose for port 0.
    quint16 port() const { return m_port; }
    QString errorText() const { return m_error; }

private:
    bool fail(const QString &step, int error);

    int m_socket = -1;
    quint16 m_port = 0;
    QString m_error;
};

#endif // MODBUSLISTENER_H

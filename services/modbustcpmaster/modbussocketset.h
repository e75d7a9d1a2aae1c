#ifndef MODBUSSOCKETSET_H
#define MODBUSSOCKETSET_H

#include <QVector>

// The sockets the server watches, in the order they were added, up to a
// fixed capacity: a socket beyond it is not watched.
class ModbusSocketSet
{
public:
    static constexpr int Capacity = 1024;

    // False when the socket is there already or the set is full.
    bool add(int socket);
    // Closes the gap; the others keep their order.
    void remove(int socket);
    bool contains(int socket) const { return m_sockets.contains(socket); }
    int count() const { return m_sockets.size(); }
    bool isFull() const { return m_sockets.size() >= Capacity; }
    const QVector<int> &sockets() const { return m_sockets; }
    void clear() { m_sockets.clear(); }

private:
    QVector<int> m_sockets;
};

#endif // MODBUSSOCKETSET_H

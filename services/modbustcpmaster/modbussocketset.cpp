#include "modbussocketset.h"

bool ModbusSocketSet::add(int socket)
{
    if (socket < 0 || isFull() || contains(socket))
        return false;
    m_sockets.append(socket);
    return true;
}

void ModbusSocketSet::remove(int socket)
{
    m_sockets.removeOne(socket);
}

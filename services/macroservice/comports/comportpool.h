#ifndef COMPORTPOOL_H
#define COMPORTPOOL_H

#include "comport.h"

#include <QMutex>

#include <bitset>
#include <map>
#include <memory>

// The process's COM ports for macros, by port number (0 to 255): each port
// object lives from its first loan to the end of the process (an open port
// stays open between macros) and is lent to one caller at a time; a caller
// who finds it lent is refused at once. Any thread.
class ComPortPool
{
public:
    static ComPortPool *instance();

    // Null while the port is lent.
    ComPort *alloc(unsigned char port);
    void free(unsigned char port);

private:
    ComPortPool() = default;

    QMutex m_mutex;
    std::map<unsigned char, std::unique_ptr<ComPort>> m_ports;
    std::bitset<256> m_inUse;
};

// The loan of one port for the life of the handle.
class ComPortHandle
{
public:
    explicit ComPortHandle(unsigned char port);
    ~ComPortHandle();
    ComPortHandle(const ComPortHandle &) = delete;
    ComPortHandle &operator=(const ComPortHandle &) = delete;

    // Null when another caller has the port.
    ComPort *get() const { return m_port; }

private:
    unsigned char m_number;
    ComPort *m_port;
};

#endif // COMPORTPOOL_H

#ifndef MODBUSTCPMASTER_H
#define MODBUSTCPMASTER_H

#include "modbusslotchoice.h"
#include "modbussynccomminterface.h"

#include <QMap>
#include <QString>
#include <QThread>

#include <memory>

class CommunicatorInterface;

// The PC runtime's Modbus TCP server: Modbus masters read and write the
// project's tags as coils, discrete inputs and registers, through the maps
// of the compiled project. One thread of its own accepts the masters and
// runs one slave state machine per connection; values reach the links'
// poll threads over line-protocol sockets borrowed from each link.
//
// The host makes it, hands it the links and starts and stops it from its
// own thread; the ModbusSyncCommInterface answers are for the serving
// thread's state machines only.
class ModBusTCPMaster : public QThread, public ModbusSyncCommInterface
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 502;
    static constexpr unsigned long DefaultTagsRwTimeoutMs = 3000;
    static constexpr int UnitId = 1;
    // How long a master that holds no more slots than others must have
    // sent no complete request before it gives way to one that comes
    // while every slot is held.
    static constexpr quint64 GiveWayIdleMs = 2000;

    // The process-wide server, made on first call (in the host's thread).
    static ModBusTCPMaster *getInstance();

    // Chooses the connection limit from the platform and loads the four
    // tag maps of the compiled project.
    explicit ModBusTCPMaster(QObject *parent = nullptr);
    // Stops serving first and waits for the thread.
    ~ModBusTCPMaster() override;

    // Installs the links: each connection's record gets one line-protocol
    // socket of every link but the internal memory. Refused while serving;
    // connections still open are closed, as their records go with the old
    // links.
    void setComs(const QMap<int, CommunicatorInterface *> &coms);
    // The IPv4 address to listen on; empty (the default) for every local
    // address. Takes effect when serving begins.
    void setListenAddress(const QString &address);
    // How long a connection may neither send nor take anything before it
    // is closed (30 s unless set); for the connections accepted after.
    // Before serving begins.
    void setIdleTimeout(quint64 ms);

    // False when the system refuses the serving thread (told in the message
    // center, ThreadStart).
    bool startModbus();
    // Port 0 lets the system choose one (listeningPort()).
    bool startModbus(unsigned short port, bool forceUsingReadCache, unsigned long tagsRwTimeout,
                     bool preventTimeout);
    // Blocks until the serving pass under way has ended; open connections
    // stay and are served again after the next start.
    void stopModbus();

    int connectionLimit() const;
    // Any thread: the open connections, and the port listened on (0 while
    // not listening).
    int connectionCount() const;
    quint16 listeningPort() const;

    int linkId(int tagId) override;
    CommunicatorCommand commCmd(int tagId, bool &ok) override;
    int hrTagId(unsigned short address) override;
    int coilTagId(unsigned short address) override;
    int irTagId(unsigned short address) override;
    int discreteId(unsigned short address) override;
    CommunicatorInterface *comsValue(int linkId) override;
    bool forceUsingReadCache() override;
    unsigned long tagsRwTimeout() override;
    bool preventTimeout() override;

protected:
    void run() override;

private:
    struct Private;

    void serveOnePass();
    short wantedEvents(int socket) const;
    void acceptConnection();
    QList<ModbusSlotChoice::Held> heldSlots() const;
    void serveLineAnswers();
    QList<int> serveMasters();
    void checkIdle(const QList<int> &idle);
    // Tells which master's connection closes and why.
    static void tellClosed(const QString &master, const QString &why);
    void closeConnection(int socket, const QString &why);
    void listenIfDue();
    void stopListening();

    std::unique_ptr<Private> d;
    static ModBusTCPMaster *global_instance;
};

#endif // MODBUSTCPMASTER_H

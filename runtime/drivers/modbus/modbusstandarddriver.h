#ifndef MODBUSSTANDARDDRIVER_H
#define MODBUSSTANDARDDRIVER_H

#include "modbusattemptloop.h"
#include "modbusdriverbase.h"
#include "modbusmaster.h"

#include <memory>

class ModbusTransport;
class ValidBitAddresses;

// A Modbus master driver on the standard address texts (ModbusStandardCommands),
// RTU-framed unless a family sets its own framing. The optimized form
// loads the project's valid bit addresses on its first command and reads
// byte commands on coils and discrete inputs through them; the unoptimized
// form never opens the project database and reads them as registers.
class ModbusStandardDriver : public ModbusDriverBase
{
    Q_OBJECT

public:
    enum BitAreaBytes { ThroughValidBitAddresses, AsRegisters };
    // How the valid bit addresses find the driver's link in the project.
    enum LinkLookup { ByPortText, ByLinkId };

    explicit ModbusStandardDriver(BitAreaBytes bitAreaBytes, QObject *parent = nullptr);
    ~ModbusStandardDriver() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // Null in the unoptimized form.
    ValidBitAddresses *validBitAddresses() const { return m_validBits.get(); }

protected:
    // One attempt of a command, on the standard address texts unless a
    // family dispatches its own.
    virtual QByteArray readOnce(ModbusMaster &master, AbstractDeviceInterface *channel,
                                const CommunicatorCommand &command);
    virtual bool writeOnce(ModbusMaster &master, AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                           const QByteArray &data);
    // Whether the address text names an area the family's commands send.
    virtual bool namesArea(const QString &addressText) const;

    void setTransport(std::unique_ptr<ModbusTransport> transport);
    void setCommandMark(ModbusAttemptLoop::CommandMark mark) { m_mark = mark; }
    void setConnection(ModbusAttemptLoop::Connection connection) { m_connection = connection; }
    void setMasterRules(const ModbusMasterRules &rules) { m_rules = rules; }
    void setLinkLookup(LinkLookup lookup) { m_linkLookup = lookup; }

private:
    // False, refused, for an address that names no Modbus area: nothing is
    // sent for it.
    bool admitsArea(const CommunicatorCommand &command);
    bool loadValidBitAddresses(AbstractDeviceInterface *channel);

    std::unique_ptr<ModbusTransport> m_transport;
    std::unique_ptr<ValidBitAddresses> m_validBits;
    ModbusAttemptLoop::CommandMark m_mark = ModbusAttemptLoop::Suffix;
    ModbusAttemptLoop::Connection m_connection = ModbusAttemptLoop::OpenedByLink;
    ModbusMasterRules m_rules;
    LinkLookup m_linkLookup = ByPortText;
};

#endif // MODBUSSTANDARDDRIVER_H

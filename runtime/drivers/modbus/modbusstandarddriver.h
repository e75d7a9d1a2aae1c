#ifndef MODBUSSTANDARDDRIVER_H
#define MODBUSSTANDARDDRIVER_H

#include "modbusattemptloop.h"
#include "modbusdriverbase.h"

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

    explicit ModbusStandardDriver(BitAreaBytes bitAreaBytes, QObject *parent = nullptr);
    ~ModbusStandardDriver() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // Null in the unoptimized form.
    ValidBitAddresses *validBitAddresses() const { return m_validBits.get(); }

protected:
    void setTransport(std::unique_ptr<ModbusTransport> transport);
    void setCommandMark(ModbusAttemptLoop::CommandMark mark) { m_mark = mark; }

private:
    bool loadValidBitAddresses(AbstractDeviceInterface *channel);

    std::unique_ptr<ModbusTransport> m_transport;
    std::unique_ptr<ValidBitAddresses> m_validBits;
    ModbusAttemptLoop::CommandMark m_mark = ModbusAttemptLoop::Suffix;
};

#endif // MODBUSSTANDARDDRIVER_H

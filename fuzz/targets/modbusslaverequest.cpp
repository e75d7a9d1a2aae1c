// Requests of a Modbus master to the slave, and the poll thread's answer
// line to whatever the request asked of a link.
// Input: options (bit 0 serial framing, bit 1 read-cache mode, bit 2
// preventTimeout), the length of the request bytes, the request bytes as
// they come off the transport, then the answer line.
#include "fuzzinput.h"
#include "modbusstatecontext.h"
#include "modbusframechannel.h"
#include "slavetesting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzInput input(data, size);
    const uint8_t options = input.takeByte();
    const QByteArray request = input.take(input.takeByte());
    const QByteArray answer = input.rest();

    SlaveTestLink link;
    SlaveTestLink memory;
    FakeSlaveDriver driver;
    driver.links = {{0, &memory}, {1, &link}};
    driver.readCacheMode = options & 2;
    driver.prevent = options & 4;
    driver.addTag(1, 1, CommunicatorCommand::WordType, QStringLiteral("D0"));
    driver.addTag(2, 1, CommunicatorCommand::DWordType, QStringLiteral("D2"));
    driver.addTag(3, 1, CommunicatorCommand::BitType, QStringLiteral("M0"));
    driver.addTag(4, 0, CommunicatorCommand::BlockType, QStringLiteral("@10"), 5);
    driver.addTag(5, 1, CommunicatorCommand::BitType, QStringLiteral("M1"), 12);
    driver.holding = {{0, 1}, {2, 2}, {4, 4}, {65535, 1}};
    driver.inputs = {{0, 2}};
    driver.coils = {{0, 3}, {1, 5}, {65535, 3}};
    driver.discretes = {{7, 3}};
    link.cache.insert(QStringLiteral("D0_2_1"), QByteArray::fromHex("3412"));

    const bool serial = options & 1;
    SlaveConnection connection(driver, serial);
    if (serial)
        static_cast<ModbusRtuChannel *>(connection.context->modbus())->setReceivedFrame(request);
    else
        connection.sendBytes(request);
    if (connection.context->onMasterReadable() == ModbusStateContext::WaitingForAnswers) {
        link.answer(answer);
        connection.answered(link);
        connection.context->checkTagsRwTimeout();
    }
    return 0;
}

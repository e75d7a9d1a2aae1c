// CPU replies to one Q-series serial request, through the driver on a
// scripted channel after its start-up exchange: bit, byte, word, double
// word, block and bit-run reads and writes (input as onecommand.h says).
#include "drivermelsecqserial.h"
#include "onecommand.h"
#include "qserialframe.h"

namespace {

const FuzzAccess accesses[] = {
    {"D100", CommunicatorCommand::WordType}, {"M0", CommunicatorCommand::BitType},
    {"X10", CommunicatorCommand::ByteType},  {"ZR1A", CommunicatorCommand::DWordType},
    {"D0", CommunicatorCommand::BlockType},  {"B0", CommunicatorCommand::BitRunType},
    {"DX10", CommunicatorCommand::WordType}, {"SM400", CommunicatorCommand::BitType},
};

// Greets the CPU once, so that the fuzzed bytes answer the command itself:
// the start-up exchange is answered, the write after it is not (a silent
// write leaves the driver greeted).
void greet(DriverMelsecQSerial &driver)
{
    ScriptedChannel line;
    line.setResponder([](const QByteArray &request) {
        return request == QSerialStartupRequest() ? QByteArray::fromHex("1002fffffc0200510000" "1003") : QByteArray();
    });
    CommunicatorCommand command;
    command.address = QStringLiteral("D0");
    command.dataType = CommunicatorCommand::WordType;
    driver.write(&line, command, QByteArray(2, '\0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DriverMelsecQSerial driver;
    greet(driver);
    return runOneCommand(driver, data, size, accesses, 128);
}

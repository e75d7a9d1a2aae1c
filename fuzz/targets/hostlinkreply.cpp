// Host Link answers through the C-mode and the FINS Host Link drivers on a
// scripted channel: the mode check, the answer lengths, FCS, unit, header,
// end and response codes, and the data. Input: the driver and command
// (bit 0 a write, bit 1 the FINS driver, the rest an index into its
// addresses), the length, the retries, then the PLC's answers, each up to
// and including its CR.
#include "communicatorcommand.h"
#include "driveromronfinshostlink.h"
#include "driveromronhostlinkc.h"
#include "drivertools.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <memory>

namespace {

struct Access
{
    const char *address;
    CommunicatorCommand::DataType type;
};

const Access cModeAccesses[] = {
    {"DM0100", CommunicatorCommand::WordType},   {"HR0010", CommunicatorCommand::DWordType},
    {"IR00105", CommunicatorCommand::BitType},   {"HR0014", CommunicatorCommand::BitRunType},
    {"TC005", CommunicatorCommand::BitType},     {"TC0005", CommunicatorCommand::WordType},
    {"LR0003", CommunicatorCommand::ByteType},   {"AR0002", CommunicatorCommand::BlockType},
};

const Access finsAccesses[] = {
    {"D100", CommunicatorCommand::WordType},     {"C10", CommunicatorCommand::DWordType},
    {"CIO0105", CommunicatorCommand::BitRunType}, {"TS0005", CommunicatorCommand::BitType},
    {"IR3", CommunicatorCommand::WordType},      {"E2_100", CommunicatorCommand::ByteType},
    {"BCD_D100", CommunicatorCommand::WordType}, {"BCD_C5", CommunicatorCommand::DWordType},
    {"DR5", CommunicatorCommand::BlockType},     {"CS7", CommunicatorCommand::BitRunType},
};

// The bytes a successful read hands over: C mode answers a byte per bit
// and its texts in whole words; FINS packs bits.
int valueBytes(bool fins, const CommunicatorCommand &command)
{
    if (command.dataType == CommunicatorCommand::BitRunType || command.dataType == CommunicatorCommand::BitType)
        return fins ? (command.length + 7) / 8 : command.length;
    if (!fins && command.dataType == CommunicatorCommand::BlockType)
        return command.length / 2 * 2;
    return GetSafeDataLen(command);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const bool writing = choice & 1;
    const bool fins = choice & 2;
    const Access &access = fins ? finsAccesses[(choice >> 2) % (sizeof finsAccesses / sizeof *finsAccesses)]
                                : cModeAccesses[(choice >> 2) % (sizeof cModeAccesses / sizeof *cModeAccesses)];
    CommunicatorCommand command;
    command.address = QLatin1String(access.address);
    command.dataType = access.type;
    command.length = input.takeWord() % 1200 + 1;

    ScriptedChannel channel;
    channel.setStation(0);
    channel.setRetryTimes(input.takeByte() % 3);
    QByteArray answers = input.rest();
    channel.setResponder([&answers](const QByteArray &) {
        const int end = answers.indexOf('\r');
        const QByteArray answer = end < 0 ? answers : answers.left(end + 1);
        answers.remove(0, answer.size());
        return answer;
    });
    std::unique_ptr<DriverInterface> driver;
    if (fins)
        driver.reset(new DriverOmronFinsHostLink);
    else
        driver.reset(new DriverOmronHostLinkC);
    if (writing) {
        const bool written = driver->write(&channel, command, QByteArray(GetSafeDataLen(command), '\x25'));
        if (written && driver->hasError())
            __builtin_trap(); // a write that failed passes for done
        return 0;
    }
    const QByteArray values = driver->read(&channel, command);
    if (!values.isEmpty() && (driver->hasError() || values.size() != valueBytes(fins, command)))
        __builtin_trap(); // a failed read delivers values, or more or fewer bytes than asked
    return 0;
}

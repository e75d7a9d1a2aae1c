// Replies to the Yamatake SDC and NX drivers on a scripted channel. Input:
// the driver and request, its length (a word modulo 300, plus 1), the chunk
// size, the retries, then the reply bytes: each request is answered with
// what is left up to and with the next LF, handed out in chunks. The SDC's
// reads run inside a session of single words half the time, so random
// reads answer first.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driveryamatakenx.h"
#include "driveryamatakesdc.h"

namespace {

const LineRequest sdcRequests[] = {
    {"RAMH0064", CommunicatorCommand::WordType, false}, {"RAM100", CommunicatorCommand::WordType, false},
    {"ROMH10.A", CommunicatorCommand::BitType, false},  {"RAM7.E", CommunicatorCommand::BitRunType, false},
    {"RAMH0064", CommunicatorCommand::WordType, true},  {"ROM100", CommunicatorCommand::WordType, true},
    {"RAMH10.3", CommunicatorCommand::BitType, true},   {"RAM7.F", CommunicatorCommand::BitRunType, true},
};

const LineRequest nxRequests[] = {
    {"20", CommunicatorCommand::ByteType, false},   {"100", CommunicatorCommand::WordType, false},
    {"7", CommunicatorCommand::DWordType, false},   {"R10.F", CommunicatorCommand::BitType, false},
    {"r5.3", CommunicatorCommand::BitRunType, false}, {"100", CommunicatorCommand::WordType, true},
    {"R10.E", CommunicatorCommand::BitRunType, true},
};

bool isBits(const CommunicatorCommand &command)
{
    return command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::BitRunType;
}

int sdcValueSize(const CommunicatorCommand &command)
{
    return isBits(command) ? (command.length + 7) / 8 : 2 * command.length;
}

int nxValueSize(const CommunicatorCommand &command)
{
    return isBits(command) ? (command.length + 7) / 8 : command.getDataSize();
}

CommunicatorCommand singleWord(const char *address)
{
    CommunicatorCommand command;
    command.address = QLatin1String(address);
    command.dataType = CommunicatorCommand::WordType;
    command.length = 1;
    return command;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int choice = input.takeByte();
    const bool nx = choice & 1;
    const LineRequest &request = nx ? nxRequests[input.takeByte() % 7] : sdcRequests[input.takeByte() % 8];
    const CommunicatorCommand command = commandOf(request, 1 + input.takeWord() % 300);
    const int chunk = 1 + input.takeByte();
    const int retries = input.takeByte() % 3;

    ChunkingChannel channel(chunk, input.rest(), '\n');
    channel.setRetryTimes(retries);
    if (nx) {
        DriverYamatakeNx driver;
        runCheckedCall(driver, channel, command, request.write, nxValueSize(command));
        return 0;
    }
    DriverYamatakeSdc driver;
    if (choice & 2)
        driver.setSessionCommand({singleWord("RAM100"), singleWord("RAMH0064"), singleWord("ROMH10"), singleWord("RAM7")});
    runCheckedCall(driver, channel, command, request.write, sdcValueSize(command));
    return 0;
}

#ifndef HOSTLINKREQUEST_H
#define HOSTLINKREQUEST_H

#include "chunkedreplies.h"
#include "fuzzinput.h"

// One request of a KV host-link driver against replies from the fuzzer's
// input. Input: the request (bit 7 for the caller's choice of driver, the
// rest an index into `requests`), its length (a word, modulo 260), the chunk
// size of the replies, then the reply bytes, a line for each line the
// driver sends; checked as runCheckedCall checks.
using HostLinkRequest = LineRequest;

// Runs the request the input names on the driver `makeDriver(bit 7 of its
// first byte)` makes; `bitBytes(that bit, length)` is what a good bit read
// gives.
template <size_t N, typename MakeDriver, typename BitBytes>
int runHostLinkRequest(const uint8_t *data, size_t size, const HostLinkRequest (&requests)[N], MakeDriver makeDriver,
                       BitBytes bitBytes)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const HostLinkRequest &request = requests[(choice & 0x7F) % N];
    const CommunicatorCommand command = commandOf(request, input.takeWord() % 260);
    const int chunk = 1 + input.takeByte();

    // Each line the driver sends is answered up to the next LF of what is left.
    ChunkingChannel channel(chunk, input.rest(), '\n');
    channel.setRetryTimes(1);
    const bool other = choice & 0x80;
    const auto driver = makeDriver(other);
    const bool bits = request.type == CommunicatorCommand::BitType || request.type == CommunicatorCommand::BitRunType;
    runCheckedCall(*driver, channel, command, request.write,
                   bits ? bitBytes(other, command.length) : command.getDataSize());
    return 0;
}

#endif // HOSTLINKREQUEST_H

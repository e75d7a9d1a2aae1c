// Reads from the back-office server through the gaming server link's
// splitting and message handling, with a signed-in member and the driver
// behind it. Input: the bytes of one read. The member buffers must keep
// their sizes and every message but the first must begin with the magic.
#include "clock.h"
#include "commandrunner.h"
#include "driverecmmcu.h"
#include "fuzzinput.h"
#include "serverlistener.h"

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The driver flushes the disks when made: not once per input.
    static RecordingCommandRunner commands;
    static DriverEcmMcu driver;
    FuzzInput input(data, size);
    SteppedClock clock;
    const QByteArray read = input.rest();

    ServerListener link(&driver, ServerListener::Settings());
    link.changeCardInfo([](QByteArray &cardInfo) { cardInfo[1] = '\0'; });
    const QList<QByteArray> messages = ServerListener::splitServerData(read);
    for (const QByteArray &message : messages) {
        // Only the first may carry bytes from before the first magic.
        check(message.startsWith(QByteArray::fromHex("e1e2e3e4")) || &message == &messages.first());
        if (message.size() > 8)
            link.processDetailResponse(message);
    }
    check(link.cardInfoBuffer().size() == 182);
    check(link.creditConditionBuffer().size() == 240);
    check(link.promotionalInfoBuffer().size() == 1329);
    check(link.creditWithdrawDepositBuffer().size() == 9);
    return 0;
}

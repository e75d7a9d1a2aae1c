// Reads from the back-office server through the gaming server link's
// message finding and handling, with a signed-in member and the driver
// behind it. Input: a byte that sets the largest read (1 to 256 bytes),
// then the bytes the server sends. The member buffers must keep their
// sizes, every message must be whole (led by the magic, as long as its
// header says) and what is held must stay under the largest frame.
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
    const int largestRead = 1 + input.takeByte();

    ServerListener link(&driver, ServerListener::Settings());
    link.changeCardInfo([](QByteArray &cardInfo) { cardInfo[1] = '\0'; });
    FrameFinder frames(ProtocolController::MaximumFrameSize, ProtocolController::scanFrame);
    while (!input.atEnd()) {
        const QByteArray read = input.take(1 + input.takeByte() % largestRead);
        for (const QByteArray &message : ServerListener::takeServerMessages(frames, read)) {
            check(message.startsWith(QByteArray::fromHex("e1e2e3e4")) && message.size() > 8);
            check(message.size() == 8 + (quint8(message.at(4)) | quint8(message.at(5)) << 8));
            link.processDetailResponse(message);
        }
        check(frames.heldSize() < ProtocolController::MaximumFrameSize);
    }
    check(link.cardInfoBuffer().size() == 182);
    check(link.creditConditionBuffer().size() == 240);
    check(link.promotionalInfoBuffer().size() == 1329);
    check(link.creditWithdrawDepositBuffer().size() == 9);
    return 0;
}

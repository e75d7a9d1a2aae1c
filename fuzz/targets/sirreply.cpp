// SIR unit answers to the SIR driver on a scripted channel: parameter and
// countdown reads, start, stop and set-parameter writes. Input: the
// request, its length (a word), the retries, then the answers, each a
// count byte and that many bytes, one for each frame the driver sends.
#include "driversirctl.h"
#include "keywordreplies.h"

namespace {

const KeywordRequest requests[] = {
    {"SIR_PARAM0", false}, {"SIR_PARAM7", false}, {"COUNTDOWN0", false}, {"COUNTDOWN1", false},
    {"START_SIR", false},  {"START_SIR", true},   {"STOP_SIR", true},    {"SET_PARAM", true},
    {"SIR_PARAM3", true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KeywordRun run(data, size, requests, 300);
    DriverSirCtl driver([] { return qint64(0); });
    run.check(driver);
    // A write never sends more than the ten bytes the length byte announces.
    if (run.isWrite()) {
        for (const QByteArray &frame : run.channel().sent)
            if (frame.size() > 16)
                __builtin_trap();
    }
    return 0;
}

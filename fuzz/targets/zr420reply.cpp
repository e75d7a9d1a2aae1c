// ZR420 answers to the ZR420 driver on a scripted channel: measurement
// reads at several offsets and the SIR unit's commands. Input: the request,
// its length (a word), the retries, then the answers, each a count byte and
// that many bytes, one for each request the driver sends.
#include "driverzr420.h"
#include "keywordreplies.h"
#include "zr420measurement.h"

namespace {

const KeywordRequest requests[] = {
    {"A1Buf0", false},   {"A1Buf4", false},    {"A1Buf15", false},  {"A1Buf21", false}, {"A1Buf22", false},
    {"A1Buf23", false},  {"A2Buf0", false},    {"START_SIR", true}, {"STOP_SIR", true}, {"SET_PARAM", true},
    {"SIR_PARAM3", true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KeywordRun run(data, size, requests, 40);
    DriverZR420 driver;
    run.check(driver);
    // No read reaches past the measurement block.
    if (!run.isWrite() && driver.read(&run.channel(), run.command()).size() > Zr420Measurement::BlockBytes)
        __builtin_trap();
    return 0;
}

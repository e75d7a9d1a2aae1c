// The panel's settings record as the FRAM holds it at start: the record
// and its spare copy loaded (checksums, ranges, the spare taken in place
// of a damaged record), every value read, one changed and saved. Input:
// the record's 204 bytes, then the spare copy's.
#include "fuzzinput.h"
#include "ksetting.h"
#include "memoryfram.h"

#include <cstring>

namespace {

void store(QByteArray &into, quint32 at, const QByteArray &bytes)
{
    std::memcpy(into.data() + at, bytes.constData(), size_t(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    constexpr int RecordSize = KSetting::ValuesAddress + 2 * KSetting::ValueCount;
    FuzzInput input(data, size);
    MemoryFram fram;
    store(fram.bytes, 0, input.take(RecordSize));
    store(fram.bytes, KSetting::SpareAddress, input.take(RecordSize + 2));

    KSetting *settings = KSetting::getInstance();
    int sum = 0;
    for (int index = -1; index <= KSetting::ValueCount; ++index)
        sum += settings->getSettingValue(index);
    settings->setSettingValue(KSetting::BacklightLevel, sum);
    settings->manualSave();
    KSetting::drop();
    return 0;
}

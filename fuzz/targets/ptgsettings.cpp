// The priority tag group settings of a project the editor opens, read as
// its project stream holds them. Input: the stream's bytes, head included.
#include "fuzzinput.h"
#include "kdatastream.h"
#include "prioritytagsettingdatas.h"

namespace {

QByteArray bodyOf(const PriorityTagSettingDatas &settings)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    stream << settings;
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    KDataStream stream(bytes);
    PriorityTagSettingDatas settings;
    stream >> settings;
    if (stream.status() != QDataStream::Ok) {
        // A damaged setting is never kept half-read.
        if (bodyOf(settings) != bodyOf(PriorityTagSettingDatas()))
            __builtin_trap();
        return 0;
    }
    // What was read is what the editor asks and writes again.
    for (const int screen : settings.allScreensHadPTGSetting()) {
        for (const int interval : settings.getCurrentInterval(screen))
            settings.tagsAtInterval(screen, interval);
    }
    KDataStream again(bodyOf(settings));
    PriorityTagSettingDatas reread;
    again >> reread;
    if (again.status() != QDataStream::Ok)
        __builtin_trap();
    return 0;
}

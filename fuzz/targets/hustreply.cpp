// HUST controller data and program replies. Input: the number of keys
// (1-99), then the bytes the controller streams after the read-list frame.
// They go through the thread object's immediate read (on a stepped clock,
// so its budget passes at once), through the lenient decoding of a loop
// read with a stored value set, and through the program reply's text.
#include "driverhustcontrollerreaderwriter.h"
#include "fuzzinput.h"
#include "hustframes.h"
#include "scriptedchannel.h"

#include "clock.h"

#include <QRegExp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int keys = 1 + input.takeByte() % HustFrames::MaxKeys;
    const QByteArray stream = input.rest();

    QStringList list;
    for (int i = 0; i < keys; ++i)
        list << QString::asprintf("d%05d", i);

    SteppedClock clock;
    ScriptedChannel channel;
    channel.setResponder([&](const QByteArray &frame) {
        return frame.contains("\rN0\r") ? stream : QByteArray();
    });
    DriverHustControllerReaderWriter reader;
    reader.setReadInterface(&channel);
    QByteArray values("unset");
    reader.getAddrValRightaway(list, &values);
    // Nothing, or one value per key.
    if (!values.isEmpty() && values.size() != 4 * keys)
        __builtin_trap();

    const QByteArray stored(4 * keys, '\x5a');
    QRegExp pattern(HustFrames::replyPattern(keys, true));
    if (pattern.lastIndexIn(QString::fromLatin1(stream)) >= 0) {
        const HustFrames::ValueSet set =
            HustFrames::decodeReply(pattern.cap(0), pattern.cap(1), pattern.cap(2), keys, stored);
        if (set.values.size() != 4 * keys)
            __builtin_trap();
    }

    QByteArray text;
    if (HustFrames::programText(stream, text) && text.size() >= stream.size())
        __builtin_trap();
    return 0;
}

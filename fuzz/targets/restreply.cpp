// What REST and MQTT peers send the panel: a REST reply's body read as an
// object of tag values, or an MQTT payload read as the publishers' tag
// list. Input: which of the two, then the body.
#include "fuzzinput.h"
#include "restreply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const bool mqtt = input.takeByte() & 1;
    const QByteArray body = input.rest();
    const QList<RestReply::NamedValue> values = mqtt ? RestReply::publishedTags(body) : RestReply::objectMembers(body);
    int length = 0;
    for (const RestReply::NamedValue &value : values)
        length += value.name.size() + value.text.size();
    return length < 0;
}

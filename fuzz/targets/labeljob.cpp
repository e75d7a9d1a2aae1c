// Command files of the label printer: the placeholders of any bytes filled
// from values the input also gives. Input: a number and a string to store
// (index, two value bytes, a length byte and that many bytes), then the
// command file. A job is either refused with a reason or holds at least the
// file's bytes outside the placeholders.
#include "fuzzinput.h"
#include "labelvalues.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    LabelValues values;
    values.numbers[input.takeByte() % LabelValues::NumberCount] = qint16(input.takeWord());
    const int string = input.takeByte() % LabelValues::StringCount;
    values.strings[string] = input.take(input.takeByte());
    const QByteArray file = input.rest();
    const LabelJob job = LabelJob::fill(file, values);
    if (job.isValid() == !job.error.isEmpty())
        abort();
    if (!job.isValid() && !job.bytes.isEmpty())
        abort();
    // Without placeholders the job is the file.
    if (job.isValid() && !file.contains("(#") && job.bytes != file)
        abort();
    return 0;
}

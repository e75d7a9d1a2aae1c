#ifndef CHARTREADS_H
#define CHARTREADS_H

#include <QByteArray>

#include <functional>

class CommunicatorCommand;
class KControlBaseObject;
class TagSystem;

// The on-demand reads of the chart widgets: a "ReadData" action of the I/O
// processor, emitted by the widget; the processor has appended the reply to
// the buffer when the emit returns. Nothing connected leaves it empty.
namespace ChartReads {

// Reads one command on a link; the reply bytes, empty when none came.
using Reader = std::function<QByteArray(const CommunicatorCommand &, int linkId)>;

// The reader that emits read actions from `widget`.
Reader actionReader(KControlBaseObject *widget);

// The current value of a tag; 0 when the tag is unknown or nothing answers.
qint64 readTagValue(TagSystem *tags, int tagId, const Reader &read);

} // namespace ChartReads

#endif // CHARTREADS_H

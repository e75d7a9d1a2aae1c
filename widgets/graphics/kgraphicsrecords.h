#ifndef KGRAPHICSRECORDS_H
#define KGRAPHICSRECORDS_H

#include "kdatastream.h"

#include <QDataStream>
#include <QWidget>

#include <cstring>
#include <type_traits>

// Raw compiled records of the graphic widgets.
namespace KGraphicsRecords {

// The stream version from which the text records are followed by the
// mouse-transparency switch.
constexpr int MouseTransparencyVersion = 59;

// Reads `record` as raw bytes over its preset values; a stream that ends
// early leaves the presets in the part not read.
template<typename Record>
void readRaw(KDataStream &stream, Record &record)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are plain bytes");
    char bytes[sizeof(Record)];
    const int read = stream.stream()->readRawData(bytes, int(sizeof(Record)));
    if (read > 0)
        std::memcpy(&record, bytes, size_t(read));
}

template<typename Record>
void writeRaw(KDataStream &stream, const Record &record)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are plain bytes");
    stream.stream()->writeRawData(reinterpret_cast<const char *>(&record), int(sizeof(Record)));
}

// The switch that lets mouse events through the widget, in newer streams.
inline void readMouseTransparency(KDataStream &stream, QWidget *widget)
{
    if (stream.KVersion() < MouseTransparencyVersion)
        return;
    bool transparent = false;
    stream >> transparent;
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
}

inline void writeMouseTransparency(KDataStream &stream, const QWidget *widget)
{
    if (stream.KVersion() >= MouseTransparencyVersion)
        stream << widget->testAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace KGraphicsRecords

#endif // KGRAPHICSRECORDS_H

#ifndef COMPILEDTABLESTREAM_H
#define COMPILEDTABLESTREAM_H

#include "kdatastream.h"

#include <QList>
#include <QMap>

namespace CompiledTableStream {

// The compiled lookup tables store their entries in ascending key order,
// unlike the generic map form, which runs from the greatest key down.
// Most are read back with the generic map reader.
template<typename Key, typename T>
KDataStream &writeAscending(KDataStream &stream, const QMap<Key, T> &map)
{
    stream << int(map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        stream << it.key() << it.value();
    return stream;
}

// A counted list that must hold all its elements: a list cut short fails
// the stream instead of ending early. Nothing is reserved by the count.
template<typename T>
KDataStream &readWholeList(KDataStream &stream, QList<T> &list)
{
    list.clear();
    int count = 0;
    stream >> count;
    for (quint32 i = 0; i < quint32(count) && stream.status() == QDataStream::Ok; ++i) {
        T element;
        stream >> element;
        list.append(element);
    }
    return stream;
}

} // namespace CompiledTableStream

#endif // COMPILEDTABLESTREAM_H

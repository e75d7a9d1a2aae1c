#include "modbustagmapfile.h"

#include <QDataStream>
#include <QFile>

namespace ModbusTagMapFile {

const char HoldingRegisters[] = "hr_tag_id_map";
const char Coils[] = "coil_tag_id_map";
const char InputRegisters[] = "ir_tag_id_map";
const char DiscreteInputs[] = "discrete_tag_id_map";

namespace {

constexpr int HeadSize = 4 + 4;
constexpr int EntrySize = 2 + 4;

} // namespace

QHash<quint16, int> parse(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    qint32 version = 0;
    quint32 count = 0;
    in >> version >> count;
    // The count is checked against the bytes before it sizes anything.
    if (in.status() != QDataStream::Ok || count > quint32(bytes.size() - HeadSize) / EntrySize)
        return {};
    QHash<quint16, int> map;
    map.reserve(int(count));
    for (quint32 entry = 0; entry < count; ++entry) {
        quint16 address = 0;
        qint32 tagId = 0;
        in >> address >> tagId;
        map.insert(address, tagId);
    }
    return in.status() == QDataStream::Ok ? map : QHash<quint16, int>();
}

QHash<quint16, int> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

} // namespace ModbusTagMapFile

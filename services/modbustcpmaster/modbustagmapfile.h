#ifndef MODBUSTAGMAPFILE_H
#define MODBUSTAGMAPFILE_H

#include <QByteArray>
#include <QHash>
#include <QString>

// A compiled project's map from Modbus addresses of one kind to tag ids
// ("hr_tag_id_map", "coil_tag_id_map", "ir_tag_id_map",
// "discrete_tag_id_map"): the project stream's version word, the entry
// count, then per entry the 16-bit address and the 32-bit tag id, all
// big-endian. An address given twice maps to the tag id given last.
namespace ModbusTagMapFile {

extern const char HoldingRegisters[];
extern const char Coils[];
extern const char InputRegisters[];
extern const char DiscreteInputs[];

// Empty for a short or damaged stream: a map is used whole or not at all.
QHash<quint16, int> parse(const QByteArray &bytes);
// Empty when the file is missing or unreadable.
QHash<quint16, int> load(const QString &path);

} // namespace ModbusTagMapFile

#endif // MODBUSTAGMAPFILE_H

// The Modbus server's tag map files of a compiled project ("hr_tag_id_map"
// and its kin). Input: the file's bytes.
#include "fuzzinput.h"
#include "modbustagmapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QHash<quint16, int> map = ModbusTagMapFile::parse(bytes);
    // No more entries than the bytes can hold.
    if (map.size() > qMax(0, (bytes.size() - 8) / 6))
        __builtin_trap();
    return 0;
}

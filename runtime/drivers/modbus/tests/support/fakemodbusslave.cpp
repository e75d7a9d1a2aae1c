/*
 * Simulates Modbus slaves in memory: answer() checks length, CRC and station, runs the function on
 * the tables and frames the reply with a fresh CRC. An empty result means the line stays silent.
 * Writes change the same tables that later reads use, whichever station they name, so a test can
 * preset or inspect them directly.
 */
#include "fakemodbusslave.h"

#include "modbusrtuframe.h"


namespace {

int wordAt(const QByteArray &frame, int index)
{
    return (uchar(frame.at(index)) << 8) | uchar(frame.at(index + 1));
}

void appendWord(QByteArray &data, int value)
{
    data.append(char(value >> 8));
    data.append(char(value & 0xFF));
}

} // namespace

FakeModbusSlave::FakeModbusSlave(QSet<int> stations)
    : m_stations(std::move(stations))
{
}

QByteArray FakeModbusSlave::answer(const QByteArray &request)
{
    // The length test comes first, so station, function and CRC are there to be read.
    if (request.size() < 4 || !MbRTUSlaveCheckCRC(reinterpret_cast<const uchar *>(request.constData()),
                                                   uint(request.size())))
        return QByteArray();
    const int station = uchar(request.at(0));
    if (!m_stations.contains(station))
        return QByteArray();
    const char function = request.at(1);
    const int offset = wordAt(request, 2);
    const int value = wordAt(request, 4);
    QByteArray reply = request.left(2);
    switch (function) {
    case 1: reply += readBits(coils, offset, value); break;
    case 2: reply += readBits(inputs, offset, value); break;
    case 3: reply += readRegisters(holding, offset, value); break;
    case 4: reply += readRegisters(inputRegisters, offset, value); break;
    case 5:
        coils[offset] = uchar(request.at(4)) == 0xFF;
        reply = request.left(6);
        break;
    case 6:
        holding[offset] = quint16(value);
        // The tables are shared, so a second station's write would hide the first one's; this map
        // keeps them apart.
        if (offset == 1299)
            register1300ByStation[station] = quint16(value);
        reply = request.left(6);
        break;
    case 15:
        // Coil data starts at byte 7, lowest bit first: k = 9 reads bit 1 of byte 8.
        for (int k = 0; k < value; ++k)
            coils[offset + k] = (uchar(request.at(7 + k / 8)) >> (k % 8)) & 1;
        reply = request.left(6);
        break;
    case 16:
        for (int i = 0; i < value; ++i)
            holding[offset + i] = quint16(wordAt(request, 7 + 2 * i));
        if (offset == 1299)
            register1300ByStation[station] = holding[1299];
        // A write is confirmed by echoing station, function, start address and count.
        reply = request.left(6);
        break;
    default:
        // The high bit marks an exception: function 0x07 comes back as 0x87 with code 1.
        reply = QByteArray(1, char(station)) + char(function | 0x80) + char(1);
        break;
    }
    return rtuFrame(reply);
}

QByteArray FakeModbusSlave::readBits(const QVector<bool> &table, int offset, int count) const
{
    // Rounded up to whole bytes: 10 bits take 2 bytes, and the unused high bits stay 0.
    QByteArray data((count + 7) / 8, '\0');
    for (int k = 0; k < count; ++k) {
        if (table.at(offset + k))
            data[k / 8] = char(uchar(data.at(k / 8)) | (1 << (k % 8)));
    }
    return char(data.size()) + data;
}

QByteArray FakeModbusSlave::readRegisters(const QVector<quint16> &table, int offset, int count) const
{
    QByteArray data;
    for (int i = 0; i < count; ++i)
        appendWord(data, table.at(offset + i));
    return char(data.size()) + data;
}

QByteArray rtuFrame(const QByteArray &stationAndPdu)
{
    return MbRTUSlaveFrame(uchar(stationAndPdu.at(0)), stationAndPdu.mid(1));
}

QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

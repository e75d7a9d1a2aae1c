#include "currentdata.h"

#include "rawrecordsource.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {

// A PID's data bytes as the formulas name them.
class DataBytes
{
public:
    DataBytes(const QByteArray &rawRecord, int dataBytes)
        : m_singleByte(dataBytes == 1)
    {
        for (int i = 0; i < 4; ++i)
            m_r[i] = i < rawRecord.size() ? quint8(rawRecord.at(i)) : 0;
    }

    quint32 a() const { return m_singleByte ? m_r[0] : m_r[1]; }
    quint32 b() const { return m_r[0]; }
    quint32 c() const { return m_r[3]; }
    quint32 d() const { return m_r[2]; }
    quint32 w() const { return m_r[0] | quint32(m_r[1]) << 8; }
    quint32 v() const { return m_r[2] | quint32(m_r[3]) << 8; }
    // The four bytes unchanged.
    qint32 record() const { return qint32(w() | v() << 16); }

private:
    bool m_singleByte;
    quint8 m_r[4];
};

// The values of one PID, 4 little-endian bytes each, as the block stores them.
class Values
{
public:
    void addFloat(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    void addInt(qint32 value) { add(quint32(value)); }

    QByteArray bytes;

private:
    void add(quint32 bits)
    {
        char little[4];
        qToLittleEndian(bits, little);
        bytes.append(little, 4);
    }
};

using Decoder = void (*)(const DataBytes &, Values &);

// The formulas that several PIDs share. Those with a double literal are
// worked out in double precision and stored as floats; the others stay in
// single precision throughout.
void record(const DataBytes &d, Values &out) { out.addInt(d.record()); }
void wordW(const DataBytes &d, Values &out) { out.addInt(qint32(d.w())); }
void byteA(const DataBytes &d, Values &out) { out.addInt(qint32(d.a())); }
void percentOfA(const DataBytes &d, Values &out) { out.addFloat(float(d.a() / 2.55)); }
void fuelTrimOfA(const DataBytes &d, Values &out) { out.addFloat(float(d.a() / 1.28 - 100)); }
void temperatureOfA(const DataBytes &d, Values &out) { out.addFloat(float(d.a()) - 40.0f); }

struct PidRow
{
    int first;
    int last;
    int dataBytes;
    int valueCount;
    Decoder decode;
};

// SAE J1979 service 01, PIDs 0x00 to 0x5F, each row the same formula for
// every PID from `first` to `last`.
const PidRow pidRows[] = {
    {0x00, 0x01, 4, 1, record},
    {0x02, 0x03, 2, 1, wordW},
    {0x04, 0x04, 1, 1, percentOfA},
    {0x05, 0x05, 1, 1, temperatureOfA},
    {0x06, 0x09, 1, 1, fuelTrimOfA},
    {0x0A, 0x0A, 1, 1, [](const DataBytes &d, Values &out) { out.addInt(qint32(d.a() * 3)); }},
    {0x0B, 0x0B, 1, 1, byteA},
    {0x0C, 0x0C, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) * 0.25f); }},
    {0x0D, 0x0D, 1, 1, byteA},
    {0x0E, 0x0E, 1, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.a()) * 0.5f - 64.0f); }},
    {0x0F, 0x0F, 1, 1, temperatureOfA},
    {0x10, 0x10, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) / 100.0f); }},
    {0x11, 0x11, 1, 1, percentOfA},
    {0x12, 0x13, 1, 1, byteA},
    // Oxygen sensors: voltage and short-term fuel trim.
    {0x14, 0x1B, 2, 2,
     [](const DataBytes &d, Values &out) {
         out.addFloat(float(d.a()) / 200.0f);
         out.addFloat(float(d.b() / 1.28 - 100));
     }},
    {0x1C, 0x1E, 1, 1, byteA},
    {0x1F, 0x1F, 2, 1, wordW},
    {0x20, 0x20, 4, 1, record},
    {0x21, 0x21, 2, 1, wordW},
    {0x22, 0x22, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w() * 0.079)); }},
    {0x23, 0x23, 2, 1, [](const DataBytes &d, Values &out) { out.addInt(qint32(d.w() * 10)); }},
    // Wide-range oxygen sensors: equivalence ratio and voltage.
    {0x24, 0x2B, 4, 2,
     [](const DataBytes &d, Values &out) {
         out.addFloat(float(d.w()) / 32768.0f);
         out.addFloat(float(d.v()) / 8192.0f);
     }},
    {0x2C, 0x2C, 1, 1, percentOfA},
    {0x2D, 0x2D, 1, 1, fuelTrimOfA},
    {0x2E, 0x2F, 1, 1, percentOfA},
    {0x30, 0x30, 1, 1, byteA},
    {0x31, 0x31, 2, 1, wordW},
    // Evaporative system vapour pressure: a signed word.
    {0x32, 0x32, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(qint16(d.w())) * 0.25f); }},
    {0x33, 0x33, 1, 1, byteA},
    // Wide-range oxygen sensors: equivalence ratio and current.
    {0x34, 0x3B, 4, 2,
     [](const DataBytes &d, Values &out) {
         out.addFloat(float(d.w()) / 32768.0f);
         out.addFloat(float(d.v()) / 256.0f - 128.0f);
     }},
    {0x3C, 0x3F, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) / 10.0f - 40.0f); }},
    {0x40, 0x41, 4, 1, record},
    {0x42, 0x42, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) / 1000.0f); }},
    {0x43, 0x43, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w() / 2.55)); }},
    {0x44, 0x44, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) / 32768.0f); }},
    {0x45, 0x45, 1, 1, percentOfA},
    {0x46, 0x46, 1, 1, temperatureOfA},
    {0x47, 0x4C, 1, 1, percentOfA},
    {0x4D, 0x4E, 2, 1, wordW},
    // Maximum values of equivalence ratio, sensor voltage and current, and
    // intake pressure.
    {0x4F, 0x4F, 4, 4,
     [](const DataBytes &d, Values &out) {
         out.addInt(qint32(d.a()));
         out.addInt(qint32(d.b()));
         out.addInt(qint32(d.c()));
         out.addInt(qint32(d.d() * 10));
     }},
    {0x50, 0x50, 4, 1, [](const DataBytes &d, Values &out) { out.addInt(qint32(d.a() * 10)); }},
    {0x51, 0x51, 1, 1, byteA},
    {0x52, 0x52, 1, 1, percentOfA},
    {0x53, 0x53, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) / 200.0f); }},
    {0x54, 0x54, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) - 32767.0f); }},
    // Secondary oxygen sensor trims, two banks each.
    {0x55, 0x58, 2, 2,
     [](const DataBytes &d, Values &out) {
         out.addFloat(float(d.a() / 1.28 - 100));
         out.addFloat(float(d.b() / 1.28 - 100));
     }},
    {0x59, 0x59, 2, 1, [](const DataBytes &d, Values &out) { out.addInt(qint32(d.w() * 10)); }},
    {0x5A, 0x5B, 1, 1, percentOfA},
    {0x5C, 0x5C, 1, 1, temperatureOfA},
    {0x5D, 0x5D, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) / 128.0f - 210.0f); }},
    {0x5E, 0x5E, 2, 1, [](const DataBytes &d, Values &out) { out.addFloat(float(d.w()) / 20.0f); }},
    {0x5F, 0x5F, 1, 1, byteA},
};

struct PidEntry
{
    const PidRow *row = nullptr;
    int firstValue = 0;
};

// The rows by PID, with the values numbered.
const std::array<PidEntry, CurrentData::PidCount> &pidEntries()
{
    static const std::array<PidEntry, CurrentData::PidCount> entries = [] {
        std::array<PidEntry, CurrentData::PidCount> byPid;
        int nextValue = 0;
        for (const PidRow &row : pidRows) {
            for (int pid = row.first; pid <= row.last; ++pid) {
                byPid[size_t(pid)] = {&row, nextValue};
                nextValue += row.valueCount;
            }
        }
        Q_ASSERT(nextValue == CurrentData::ValueCount);
        return byPid;
    }();
    return entries;
}

// Offsets and counts far beyond the block behave as any beyond it; bounded
// so, the sums of the range checks cannot overflow.
qint64 bounded(qint64 number)
{
    constexpr qint64 farOff = qint64(1) << 40;
    return qBound(-farOff, number, farOff);
}

} // namespace

namespace CurrentData {

PidPlace pidPlace(int pid)
{
    Q_ASSERT(pid >= 0 && pid < PidCount);
    const PidEntry &entry = pidEntries()[size_t(pid)];
    return {entry.firstValue, entry.row->valueCount};
}

QByteArray decodePid(int pid, const QByteArray &rawRecord)
{
    Q_ASSERT(pid >= 0 && pid < PidCount);
    const PidRow &row = *pidEntries()[size_t(pid)].row;
    Values values;
    row.decode(DataBytes(rawRecord, row.dataBytes), values);
    Q_ASSERT(values.bytes.size() == 4 * row.valueCount);
    return values.bytes;
}

} // namespace CurrentData

CurrentDataBlock::CurrentDataBlock()
    : m_bytes(CurrentData::BlockSize, '\0')
{
}

QByteArray CurrentDataBlock::read(qint64 offset, qint64 count, RawRecordSource &source)
{
    offset = bounded(offset);
    count = bounded(count);
    using namespace CurrentData;
    const auto hit = [offset, count](int valueOffset) { return offset <= valueOffset && offset + count > valueOffset + 2; };
    for (int pid = 0; pid < PidCount; ++pid) {
        const PidPlace place = pidPlace(pid);
        bool anyHit = false;
        for (int value = place.firstValue; value < place.firstValue + place.valueCount && !anyHit; ++value)
            anyHit = hit(valueOffset(value));
        if (!anyHit)
            continue;
        const QByteArray values = decodePid(pid, source.rawRecord(pid));
        for (int i = 0; i < place.valueCount; ++i)
            m_bytes.replace(valueOffset(place.firstValue + i), 4, values.constData() + 4 * i, 4);
    }
    const qint64 start = qMax<qint64>(offset, 0);
    const qint64 end = qMin<qint64>(offset + count, m_bytes.size());
    return start < end ? m_bytes.mid(int(start), int(end - start)) : QByteArray();
}

bool CurrentDataBlock::write(qint64 offset, qint64 count, const QByteArray &data)
{
    offset = bounded(offset);
    count = bounded(count);
    if (offset < 0 || count < 0 || offset + count > m_bytes.size())
        return false;
    const int length = int(qMin<qint64>(count, data.size()));
    m_bytes.replace(int(offset), length, data.constData(), length);
    return true;
}

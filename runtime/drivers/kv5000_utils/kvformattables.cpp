#include "kvformattables.h"

namespace {

struct Entry
{
    const char *prefix;
    const char *format;
    bool kv5000Only;  // the high-speed counters the later models lack
};

// Bit devices in word access print their channel and the bit part "00"
// (decimal channels) or "0" (hexadecimal ones).
const Entry dataFormats[] = {
    {"R", "%03u00.H", false},  {"B", "%03X0.H", false},  {"MR", "%03u00.H", false}, {"LR", "%03u00.H", false},
    {"CR", "%02u00.H", false}, {"VB", "%03X0.H", false}, {"DM", "%05u.H", false},   {"EM", "%05u.H", false},
    {"FM", "%05u.H", false},   {"ZF", "%05u.H", false},  {"W", "%04X.H", false},    {"TM", "%03u.H", false},
    {"Z", "%02u.H", false},    {"T", "%04u", false},     {"TC", "%04u", false},     {"TS", "%04u", false},
    {"C", "%04u", false},      {"CC", "%04u", false},    {"CS", "%04u", false},     {"CTH", "%u", true},
    {"CTC", "%u", true},       {"PCTC", "%u", true},     {"AT", "%u", false},       {"CM", "%04u.H", false},
    {"VM", "%05u.H", false},
};

const Entry bitFormats[] = {
    {"R", "%05u", false}, {"B", "%04X", false}, {"MR", "%05u", false}, {"LR", "%05u", false}, {"CR", "%04u", false},
    {"VB", "%04X", false}, {"T", "%04u", false}, {"C", "%04u", false}, {"CTC", "%04u", true},
};

template<size_t N>
void fill(KvFormatMap &map, const Entry (&entries)[N], bool withHighSpeedCounters)
{
    for (const Entry &entry : entries)
        if (withHighSpeedCounters || !entry.kv5000Only)
            map.insert(entry.prefix, entry.format);
}

} // namespace

void KvFormatMap::insert(const QByteArray &prefix, const QByteArray &format)
{
    m_formats.insert(prefix.toUpper(), format);
}

QByteArray KvFormatMap::format(const QByteArray &prefix) const
{
    return m_formats.value(prefix.toUpper());
}

bool KvFormatMap::contains(const QByteArray &prefix) const
{
    return m_formats.contains(prefix.toUpper());
}

KvFormatTables::KvFormatTables()
{
    fill(deviceNoDataFmtMap, dataFormats, true);
    fill(deviceNoFmtMap, bitFormats, true);
}

KvFormatTables::KvFormatTables(const KVDeviceNoDataFormatMapFactory &factory)
{
    factory.fillDeviceNoDataFmtMap(deviceNoDataFmtMap);
    factory.fillDeviceNoFmtMap(deviceNoFmtMap);
}

void KV8kDeviceNoDataFormatMapFactory::fillDeviceNoDataFmtMap(KvFormatMap &map) const
{
    fill(map, dataFormats, false);
}

void KV8kDeviceNoDataFormatMapFactory::fillDeviceNoFmtMap(KvFormatMap &map) const
{
    fill(map, bitFormats, false);
}

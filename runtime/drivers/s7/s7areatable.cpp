/*
 * Maps area texts to S7 area codes through one global map, which a static object fills at load
 * time and GetAreaCode() reads.
 */
#include "s7areatable.h"

#include "nodave.h"

S7AreaTable g_s7_300_ethernet_area_table;

namespace {

// Must stay below the table: objects in one source file are constructed in order, and this one
// writes into the map.
const S7_300_EthernetAreaTableInitializer g_s7_300_ethernet_area_table_initializer;

} // namespace

bool ci_less::operator()(const QByteArray &a, const QByteArray &b) const
{
    return qstricmp(a.constData(), b.constData()) < 0;
}

S7_300_EthernetAreaTableInitializer::S7_300_EthernetAreaTableInitializer()
{
    const struct
    {
        const char *texts[5];
        int area;
    } rows[] = {
        {{"Q", "QB", "QW", "QD"}, daveOutputs},
        {{"I", "IB", "IW", "ID"}, daveInputs},
        {{"M", "MB", "MW", "MD"}, daveFlags},
        {{"T", "T10ms", "T100ms", "T1s", "T10s"}, daveTimer},
        {{"C"}, daveCounter},
        {{"V", "VB", "VW", "VD"}, daveDB},
        {{"DBX", "DBB", "DBW", "DBD", "DB"}, daveDB},
    };
    // Shorter rows leave null slots, which are skipped.
    for (const auto &row : rows)
        for (const char *text : row.texts)
            if (text)
                g_s7_300_ethernet_area_table.emplace(QByteArray(text), row.area);
}

int GetAreaCode(const QByteArray &area)
{
    return g_s7_300_ethernet_area_table.at(area);
}

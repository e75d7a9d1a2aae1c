#ifndef S7AREATABLE_H
#define S7AREATABLE_H

#include <QByteArray>

#include <map>

// Orders area texts without regard to case.
struct ci_less
{
    bool operator()(const QByteArray &a, const QByteArray &b) const;
};

using S7AreaTable = std::map<QByteArray, int, ci_less>;

// The S7 area code of every area text the address patterns produce
// ("DBW", "MB", "T100ms", "C" ...), filled once when the library loads.
extern S7AreaTable g_s7_300_ethernet_area_table;

struct S7_300_EthernetAreaTableInitializer
{
    S7_300_EthernetAreaTableInitializer();
};

// The area code of the text; throws std::out_of_range for a text no
// pattern produces.
int GetAreaCode(const QByteArray &area);

#endif // S7AREATABLE_H

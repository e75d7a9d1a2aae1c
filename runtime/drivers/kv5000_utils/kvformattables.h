#ifndef KVFORMATTABLES_H
#define KVFORMATTABLES_H

#include <QByteArray>
#include <QMap>

// Device prefix to the printf format of its number, one unsigned
// conversion ("%05u.H"); prefixes compare without regard to case.
class KvFormatMap
{
public:
    void insert(const QByteArray &prefix, const QByteArray &format);
    // Empty when the prefix has no entry.
    QByteArray format(const QByteArray &prefix) const;
    bool contains(const QByteArray &prefix) const;
    int size() const { return m_formats.size(); }

private:
    QMap<QByteArray, QByteArray> m_formats;
};

class KVDeviceNoDataFormatMapFactory;

// The two number formats of each device prefix on one KV model: the data
// formats of word, double-word, timer and counter exchanges (an ".H" at the
// end asks for hexadecimal words), and the formats of bit exchanges and
// contacts. Made without a factory it holds the KV-5000's.
class KvFormatTables
{
public:
    KvFormatTables();
    explicit KvFormatTables(const KVDeviceNoDataFormatMapFactory &factory);

    KvFormatMap deviceNoDataFmtMap;
    KvFormatMap deviceNoFmtMap;
};

// How a KV model other than the KV-5000 supplies its tables: each fill
// operation is given one empty table of a KvFormatTables.
class KVDeviceNoDataFormatMapFactory
{
public:
    virtual ~KVDeviceNoDataFormatMapFactory() = default;
    virtual void fillDeviceNoDataFmtMap(KvFormatMap &map) const = 0;
    virtual void fillDeviceNoFmtMap(KvFormatMap &map) const = 0;
};

// The KV-8000, KV-7500 and KV-7300: the KV-5000's formats without the
// high-speed counters CTH, CTC and PCTC.
class KV8kDeviceNoDataFormatMapFactory : public KVDeviceNoDataFormatMapFactory
{
public:
    void fillDeviceNoDataFmtMap(KvFormatMap &map) const override;
    void fillDeviceNoFmtMap(KvFormatMap &map) const override;
};

#endif // KVFORMATTABLES_H

#ifndef DMC50ADDRESS_H
#define DMC50ADDRESS_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <set>

// The address texts of DMC50 registers, in either case: "PA", three hex
// digits H and more hex digits L name register (H << 20) + L (a sum: a
// long L carries into H's field); "NA" and hex digits name that number.
// A tag of the project's table may put a station in front ("2-PA0011000"),
// a bit tag adds "." and a decimal bit number that runs on into the
// following registers (bit 32 is bit 0 of the next one). Text behind a
// match is not looked at.
namespace Dmc50Address {

struct Parsed
{
    int station = -1; // -1: none given, the link's default station
    quint32 address = 0;
    bool naForm = false;
};

// The station of a decimal prefix: its low 8 bits.
quint8 stationOf(const QString &digits);
// A register address with an optional station prefix (a station above 255
// keeps its low 8 bits); false when the text is neither form.
bool parse(const QString &text, Parsed &parsed);
// The same without a station prefix, as the commands of a link carry it.
bool parseRegister(const QString &text, quint32 &address);
// A bit address: the register and the bit counted from its bit 0.
bool parseBit(const QString &text, quint32 &address, quint32 &bit);

// Whether a command's address begins with `name`, in either case.
bool isNamed(const QString &address, const char *name);

} // namespace Dmc50Address

// The registers the project defines for a link, per station, in
// ascending order; the stations marked for the low-latency mode; and the
// texts of the NA-form rows, for the program transfer.
class Dmc50AddressTable
{
public:
    using Registers = QVector<quint32>;

    // Builds the table from the address texts of the link's tags. False,
    // the table left empty, when a row is none of the forms and no
    // program-transfer row.
    bool load(const QStringList &rows, quint8 defaultStation);

    bool contains(quint8 station, quint32 address) const;
    bool hasStation(quint8 station) const { return m_registers.contains(station); }
    const QMap<quint8, Registers> &stations() const { return m_registers; }
    const std::set<quint8> &lowLatencyStations() const { return m_lowLatency; }
    const QStringList &naAddresses() const { return m_naAddresses; }

private:
    QMap<quint8, Registers> m_registers;
    std::set<quint8> m_lowLatency;
    QStringList m_naAddresses;
};

#endif // DMC50ADDRESS_H

#include "fenmarfbsframe.h"

#include "drivertools.h"
#include "fenmarframe.h"

namespace {

// Prefix and register number: 6 characters, or 7 for 32-bit registers.
QByteArray registerField(const QByteArray &prefix, int number, bool dword)
{
    return prefix + QString::asprintf(FenmarGetStartFmt(prefix, dword).constData(), number).toLatin1();
}

QByteArray discreteField(const QByteArray &prefix, int number)
{
    return prefix + QString::asprintf("%04d", number).toLatin1();
}

QByteArray stationField(int station)
{
    return hexByteField(station);
}

QByteArray packCmd47(int station, const QByteArray &prefix, int number, const QByteArray &data, int registerBytes)
{
    const bool dword = registerBytes == Fenmar::DoubleRegisterBytes;
    const int count = data.size() / registerBytes;
    const QByteArray body = hexByteField(count) + registerField(prefix, number, dword)
        + registerCharacters(data.left(count * registerBytes), registerBytes);
    return packFenmarRequest(stationField(station), Fenmar::WriteRegisters, body);
}

} // namespace

QByteArray FenmarPrefixOf(const QString &address)
{
    return ExtractPrefixSymbol(address).toUpper();
}

int FenmarExtractStartAddress(const QString &address)
{
    return ExtractPLCDeviceAddress(address.section(QLatin1Char('.'), 0, 0), 10);
}

int FenmarGetRT_RC_R_D_F_BitNo(const QString &address)
{
    return address.isEmpty() ? 0 : qMax(0, hexDigitValue(address.back().toLatin1()));
}

bool FenmarIsDWordAdress(const QByteArray &prefix)
{
    return prefix.size() >= 2 && prefix.at(0) == 'D' && QByteArray("DFRW").contains(prefix.at(1));
}

bool FenmarIsRT_RC_R_D_F(const QByteArray &prefix)
{
    return prefix == "R" || prefix == "D" || prefix == "F" || prefix.startsWith("RT") || prefix.startsWith("RC");
}

QByteArray FenmarGetStartFmt(const QByteArray &prefix, bool dword)
{
    const int digits = qMax(0, (dword ? 7 : 6) - prefix.size());
    return "%0" + QByteArray::number(digits) + 'd';
}

QByteArray FenmarPackCmd42(int station, const QByteArray &prefix, int number, bool on)
{
    const char action = on ? Fenmar::SetDiscrete : Fenmar::ResetDiscrete;
    return packFenmarRequest(stationField(station), Fenmar::SingleDiscrete, action + discreteField(prefix, number));
}

QByteArray FenmarPackCmd44(int station, const QByteArray &prefix, int number, int count)
{
    return packFenmarRequest(stationField(station), Fenmar::ReadDiscretes,
                             hexByteField(count) + discreteField(prefix, number));
}

QByteArray FenmarPackCmd46(int station, const QByteArray &prefix, int number, int count)
{
    return packFenmarRequest(stationField(station), Fenmar::ReadRegisters,
                             hexByteField(count) + registerField(prefix, number, FenmarIsDWordAdress(prefix)));
}

QByteArray FenmarPackCmd47withWords(int station, const QByteArray &prefix, int number, const QByteArray &words)
{
    return packCmd47(station, prefix, number, words, Fenmar::WordRegisterBytes);
}

QByteArray FenmarPackCmd47withDWords(int station, const QByteArray &prefix, int number, const QByteArray &dwords)
{
    return packCmd47(station, prefix, number, dwords, Fenmar::DoubleRegisterBytes);
}

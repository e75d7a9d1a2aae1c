#ifndef MRJ4SETTINGPARAMS_H
#define MRJ4SETTINGPARAMS_H

#include <QByteArray>
#include <QHash>

// The setting parameters of the MR-J4-A amplifier: groups PA to PF, each
// parameter with a fixed data format that turns its 12 data characters
// (four format characters, eight hexadecimal value digits) into the tag's
// bytes and back, and for the decimal ones the decimal-point code.

// The group code of an address prefix ("PA" to "PF": 0 to 5, "PL": 11),
// by its second character in either case; 255 for any other.
unsigned char J4AGetSettingParamGroupCode(const QByteArray &prefix);
// group code × 256 + parameter number.
inline quint16 J4ASettingParamKey(unsigned char group, unsigned char number)
{
    return quint16(group << 8 | number);
}

// Read converters: the 12 data characters as the parameter's bytes, low
// byte first. The integer ones take the low bits of the value; the decimal
// ones divide the signed value by 10^(code - 1), the code being the lowest
// format digit, into an 8-byte double or a 4-byte float.
QByteArray J4ASettingParamToUInt8(const char *data);
QByteArray J4ASettingParamToInt8(const char *data);
QByteArray J4ASettingParamToUInt16(const char *data);
QByteArray J4ASettingParamToInt16(const char *data);
QByteArray J4ASettingParamToUInt32(const char *data);
QByteArray J4ASettingParamToDouble(const char *data);
QByteArray J4ASettingParamToFloat(const char *data);

// Write converters: the 12 data characters of `value` into `text` (at least
// 13 bytes, `size`): "00", the mode digit, then the value's digits; false
// when the bytes cannot be converted (none, a length the format does not
// take, a NaN, or a decimal value beyond 32 bits).
bool J4ASettingParamFromUInt8(const QByteArray &value, unsigned char code, bool mode, char *text, int size);
bool J4ASettingParamFromUInt16(const QByteArray &value, unsigned char code, bool mode, char *text, int size);
bool J4ASettingParamFromUInt32(const QByteArray &value, unsigned char code, bool mode, char *text, int size);
bool J4ASettingParamFromInt16(const QByteArray &value, unsigned char code, bool mode, char *text, int size);
bool J4ASettingParamFromFloat(const QByteArray &value, unsigned char code, bool mode, char *text, int size);

// The 188 parameters the driver knows, by key. Built once; read-only.
class J4ASettingParamTable
{
public:
    using ReadConverter = QByteArray (*)(const char *data);
    using WriteConverter = bool (*)(const QByteArray &value, unsigned char code, bool mode, char *text, int size);

    struct Parameter
    {
        ReadConverter read;
        WriteConverter write;
        unsigned char pointCode; // 0: no decimal point
    };

    static const J4ASettingParamTable &instance();

    // Null for a key the driver does not know.
    const Parameter *find(quint16 key) const;
    int size() const { return m_parameters.size(); }

private:
    J4ASettingParamTable();

    QHash<quint16, Parameter> m_parameters;
};

#endif // MRJ4SETTINGPARAMS_H

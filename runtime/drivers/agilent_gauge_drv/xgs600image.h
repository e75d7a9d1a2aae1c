#ifndef XGS600IMAGE_H
#define XGS600IMAGE_H

#include <QByteArray>
#include <QString>

#include <array>

// The panel's image of a gauge controller's values in four register areas:
// D the pressures as doubles, F the same as floats, B the unit code and T
// the unit name (bytes 0-6) followed by the pressures as texts of 10 bytes
// each. Each store fills one group of registers from one answer's data and
// gives an empty text, or the reason and leaves the image as it was.
// Everything is zero at start; registers no answer reached keep their values.
class Xgs600Image
{
public:
    enum Area { Pressures, FloatPressures, UnitCode, Texts };

    static constexpr int Gauges = 64;
    static constexpr int UnitNameSize = 7;
    static constexpr int PressureTextSize = 10;
    static constexpr int TextSize = UnitNameSize + Gauges * PressureTextSize;

    Xgs600Image();

    // The area named by an address's letter, either case; false for another.
    static bool areaOf(char letter, Area &area);
    static int registerCount(Area area);
    static int registerSize(Area area);

    // Registers first .. first + count - 1 of the area as bytes, low byte
    // first (the caller keeps the range inside the area).
    QByteArray registers(Area area, int first, int count) const;

    QString storePressures(const QByteArray &data);
    QString storeFloatPressures(const QByteArray &data);
    QString storePressureTexts(const QByteArray &data);
    QString storeUnitCode(const QByteArray &data);
    QString storeUnitName(const QByteArray &data);

private:
    std::array<double, Gauges> m_pressures;
    std::array<float, Gauges> m_floatPressures;
    quint8 m_unitCode = 0;
    std::array<char, TextSize> m_texts;
};

#endif // XGS600IMAGE_H

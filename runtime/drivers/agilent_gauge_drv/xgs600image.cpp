/*
 * Turns the data of a gauge controller's answers into register values and hands them out as raw
 * bytes. A caller finds the area by its letter, learns its register count and size, and copies a
 * range with registers(). Each store checks its input before it writes, so a refused answer
 * changes nothing, and the number in the refusal text tells which store gave it. The areas are
 * filled separately: storing the doubles does not refresh the floats or the texts.
 */
#include "xgs600image.h"

#include <QList>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The items of a pressure list; false when there are more than the gauges.
bool pressureItems(const QByteArray &data, QList<QByteArray> &items)
{
    // Empty data still gives one empty item, which the number stores turn into NaN in the first
    // register.
    items = data.split(',');
    for (QByteArray &item : items)
        item = item.trimmed();
    // The stores index their arrays by item number, so this limit is what keeps them inside the 64
    // registers.
    return items.size() <= Xgs600Image::Gauges;
}

// A pressure item's number; NaN for "OFF" and every other text.
double pressureOf(const QByteArray &item)
{
    bool ok = false;
    const double value = item.toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

bool unitCodeOf(const QByteArray &data, quint8 &code)
{
    bool ok = false;
    const uint number = data.toUInt(&ok, 10);
    code = quint8(number & 0xFF);
    return ok;
}

} // namespace

Xgs600Image::Xgs600Image()
{
    m_pressures.fill(0.0);
    m_floatPressures.fill(0.0f);
    m_texts.fill('\0');
}

bool Xgs600Image::areaOf(char letter, Area &area)
{
    switch (letter) {
    case 'D': case 'd': area = Pressures; return true;
    case 'F': case 'f': area = FloatPressures; return true;
    case 'B': case 'b': area = UnitCode; return true;
    case 'T': case 't': area = Texts; return true;
    default: return false;
    }
}

int Xgs600Image::registerCount(Area area)
{
    switch (area) {
    case UnitCode: return 1;
    case Texts: return TextSize;
    default: return Gauges;
    }
}

int Xgs600Image::registerSize(Area area)
{
    switch (area) {
    case Pressures: return int(sizeof(double));
    case FloatPressures: return int(sizeof(float));
    default: return 1;
    }
}

QByteArray Xgs600Image::registers(Area area, int first, int count) const
{
    const char *base = nullptr;
    switch (area) {
    case Pressures: base = reinterpret_cast<const char *>(m_pressures.data()); break;
    case FloatPressures: base = reinterpret_cast<const char *>(m_floatPressures.data()); break;
    case UnitCode: base = reinterpret_cast<const char *>(&m_unitCode); break;
    case Texts: base = m_texts.data(); break;
    }
    const int size = registerSize(area);
    // Copies the bytes out, so the result is not touched by later stores. Three floats from
    // register 2 start at byte 8 and take 12 bytes.
    return QByteArray(base + first * size, count * size);
}

QString Xgs600Image::storePressures(const QByteArray &data)
{
    QList<QByteArray> items;
    if (!pressureItems(data, items))
        return QStringLiteral("invalid response1");
    for (int i = 0; i < items.size(); ++i)
        m_pressures[size_t(i)] = pressureOf(items.at(i));
    return QString();
}

QString Xgs600Image::storeFloatPressures(const QByteArray &data)
{
    QList<QByteArray> items;
    if (!pressureItems(data, items))
        return QStringLiteral("invalid response6");
    for (int i = 0; i < items.size(); ++i)
        m_floatPressures[size_t(i)] = float(pressureOf(items.at(i)));
    return QString();
}

QString Xgs600Image::storePressureTexts(const QByteArray &data)
{
    QList<QByteArray> items;
    if (!pressureItems(data, items))
        return QStringLiteral("invalid response5");
    char *texts = m_texts.data() + UnitNameSize;
    // Clears just the slots this list fills. Item 2 starts at byte 7 + 2 * 10 = 27 of the whole
    // area.
    std::memset(texts, 0, size_t(items.size() * PressureTextSize));
    // Each slot keeps a terminating zero.
    for (int i = 0; i < items.size(); ++i) {
        const QByteArray text = items.at(i).left(PressureTextSize - 1);
        std::memcpy(texts + i * PressureTextSize, text.constData(), size_t(text.size()));
    }
    return QString();
}

QString Xgs600Image::storeUnitCode(const QByteArray &data)
{
    quint8 code = 0;
    if (!unitCodeOf(data, code))
        return QStringLiteral("invalid response3");
    m_unitCode = code;
    return QString();
}

QString Xgs600Image::storeUnitName(const QByteArray &data)
{
    static const char *const names[] = {"Torr", "mBar", "Pascal"};
    quint8 code = 0;
    if (!unitCodeOf(data, code) || code >= 3)
        return QStringLiteral("invalid response4");
    // The names differ in length: without the clearing, "Torr" written over "Pascal" would read
    // "Torral". The longest name takes 6 bytes, so a zero ends the 7-byte field.
    std::memset(m_texts.data(), 0, UnitNameSize);
    std::memcpy(m_texts.data(), names[code], std::strlen(names[code]));
    return QString();
}

#include "i18nstring.h"

#include "i18nserial.h"
#include "kdatastream.h"

#include <QFontInfo>

#include <algorithm>

namespace {

I18nSerial &serial()
{
    static I18nSerial instance;
    return instance;
}

// Formats are on the stream from version 51 on.
const int formatsVersion = 51;

} // namespace

int I18nString::nextId()
{
    return serial().next();
}

void I18nString::raiseSerialTo(int id)
{
    serial().raiseTo(id);
}

I18nString::I18nString()
    : m_id(nextId())
{
}

I18nString::I18nString(const QString &text)
    : m_id(nextId())
{
    m_strings[0] = text;
    m_formats[0].alignment = 0;
}

I18nString::I18nString(const I18nString &other)
    : m_strings(other.m_strings)
    , m_formats(other.m_formats)
    , m_id(other.m_id)
{
    alignEmptySlots();
}

I18nString &I18nString::operator=(const I18nString &other)
{
    m_strings = other.m_strings;
    m_formats = other.m_formats;
    m_id = other.m_id;
    alignEmptySlots();
    return *this;
}

void I18nString::renewId()
{
    m_id = nextId();
}

bool I18nString::isNull() const
{
    return std::all_of(m_strings.cbegin(), m_strings.cend(), [](const QString &s) { return s.isEmpty(); });
}

QString I18nString::string(int slot) const
{
    return isSlot(slot) ? m_strings[slot] : QString();
}

void I18nString::setString(int slot, const QString &text)
{
    if (isSlot(slot))
        m_strings[slot] = text;
}

QFont I18nString::getFont(int slot) const
{
    return isSlot(slot) ? m_formats[slot].font : QFont();
}

void I18nString::setFont(int slot, const QFont &font)
{
    if (isSlot(slot))
        m_formats[slot].font = font;
}

KColor I18nString::getColor(int slot) const
{
    return isSlot(slot) ? m_formats[slot].color : KColor();
}

void I18nString::setColor(int slot, const KColor &color)
{
    if (isSlot(slot))
        m_formats[slot].color = color;
}

KColor I18nString::getBKColor(int slot) const
{
    return isSlot(slot) ? m_formats[slot].bkColor : KColor();
}

void I18nString::setBKColor(int slot, const KColor &color)
{
    if (isSlot(slot))
        m_formats[slot].bkColor = color;
}

QPoint I18nString::getPoint(int slot) const
{
    return isSlot(slot) ? m_formats[slot].point : QPoint();
}

void I18nString::setPoint(int slot, int x, int y)
{
    if (isSlot(slot))
        m_formats[slot].point = QPoint(x, y);
}

int I18nString::getTextAlignment(int slot)
{
    if (!isSlot(slot))
        return 0;
    if (m_strings[slot].isEmpty())
        m_formats[slot].alignment = m_formats[0].alignment;
    return m_formats[slot].alignment;
}

void I18nString::setTextAlignment(int slot, int alignment)
{
    if (isSlot(slot))
        m_formats[slot].alignment = alignment;
}

int I18nString::getTextType(int slot) const
{
    return isSlot(slot) ? m_formats[slot].textType : 0;
}

void I18nString::setTextType(int slot, int textType)
{
    if (isSlot(slot))
        m_formats[slot].textType = textType;
}

void I18nString::rescaleFont(double factor)
{
    for (StringFormat &format : m_formats) {
        // A font sized in pixels has no point size: scale its pixels instead.
        if (format.font.pointSize() > 0)
            format.font.setPointSize(qMax(1, int(format.font.pointSize() * factor)));
        else if (format.font.pixelSize() > 0)
            format.font.setPixelSize(qMax(1, int(format.font.pixelSize() * factor)));
    }
}

void I18nString::resetFontFamily()
{
    for (StringFormat &format : m_formats)
        format.font.setFamily(QFontInfo(format.font).family());
}

void I18nString::alignEmptySlots()
{
    for (int slot = 0; slot < Slots; ++slot)
        getTextAlignment(slot);
}

KDataStream &operator<<(KDataStream &out, const I18nString::StringFormat &format)
{
    return out << format.point.x() << format.point.y() << format.alignment << format.textType << format.font
               << format.color << format.bkColor;
}

KDataStream &operator>>(KDataStream &in, I18nString::StringFormat &format)
{
    int x = 0;
    int y = 0;
    in >> x >> y >> format.alignment >> format.textType >> format.font >> format.color >> format.bkColor;
    format.point = QPoint(x, y);
    return in;
}

KDataStream &operator<<(KDataStream &out, const I18nString &text)
{
    for (int slot = 0; slot < I18nString::Slots; ++slot)
        out << text.m_strings[slot] << text.m_formats[slot];
    return out << text.m_id;
}

KDataStream &operator>>(KDataStream &in, I18nString &text)
{
    const bool withFormats = in.KVersion() >= formatsVersion;
    for (int slot = 0; slot < I18nString::Slots; ++slot) {
        in >> text.m_strings[slot];
        if (withFormats)
            in >> text.m_formats[slot];
    }
    in >> text.m_id;
    I18nString::raiseSerialTo(text.m_id);
    return in;
}

#ifndef I18NSTRING_H
#define I18NSTRING_H

#include "kcolor.h"

#include <QFont>
#include <QMetaType>
#include <QPoint>
#include <QString>

#include <array>

class KDataStream;

// A text with one slot per project language; each slot has its text and its
// display format. Texts are named, compared and ordered by their id, taken
// from a process-wide serial (GUI thread only).
class I18nString
{
public:
    struct StringFormat
    {
        QFont font;
        KColor color;
        KColor bkColor;
        QPoint point;
        int alignment = Qt::AlignHCenter;
        int textType = 0;
    };

    static constexpr int Slots = 16;

    I18nString();
    explicit I18nString(const QString &text);
    I18nString(const I18nString &other);
    I18nString &operator=(const I18nString &other);

    bool operator==(const I18nString &other) const { return m_id == other.m_id; }
    bool operator<(const I18nString &other) const { return m_id < other.m_id; }

    int getId() const { return m_id; }
    // Does not touch the serial.
    void setId(int id) { m_id = id; }
    // Raises the serial to a loaded id, so that new texts get higher ids.
    static void raiseSerialTo(int id);
    void renewId();

    bool isNull() const;
    static int cellSize() { return Slots; }

    QString string(int slot) const;
    void setString(int slot, const QString &text);
    QFont getFont(int slot) const;
    void setFont(int slot, const QFont &font);
    KColor getColor(int slot) const;
    void setColor(int slot, const KColor &color);
    KColor getBKColor(int slot) const;
    void setBKColor(int slot, const KColor &color);
    QPoint getPoint(int slot) const;
    void setPoint(int slot, int x, int y);
    // A slot without text takes (and keeps) slot 0's alignment.
    int getTextAlignment(int slot);
    void setTextAlignment(int slot, int alignment);
    int getTextType(int slot) const;
    void setTextType(int slot, int textType);

    void rescaleFont(double factor);
    void resetFontFamily();

    friend KDataStream &operator<<(KDataStream &out, const I18nString &text);
    friend KDataStream &operator>>(KDataStream &in, I18nString &text);

private:
    static bool isSlot(int slot) { return slot >= 0 && slot < Slots; }
    static int nextId();
    void alignEmptySlots();

    std::array<QString, Slots> m_strings;
    std::array<StringFormat, Slots> m_formats;
    int m_id;
};

Q_DECLARE_METATYPE(I18nString)

KDataStream &operator<<(KDataStream &out, const I18nString::StringFormat &format);
KDataStream &operator>>(KDataStream &in, I18nString::StringFormat &format);
KDataStream &operator<<(KDataStream &out, const I18nString &text);
KDataStream &operator>>(KDataStream &in, I18nString &text);

#endif // I18NSTRING_H

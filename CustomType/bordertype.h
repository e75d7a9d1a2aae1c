#ifndef BORDERTYPE_H
#define BORDERTYPE_H

#include <QMetaType>
#include <QObject>
#include <QStringList>

// The border kind of a widget. Forms store it as the key text of BorderInfo.
class BorderType
{
    Q_GADGET

public:
    enum BorderInfo { NoBorder = 0, RaisedBase = 1, Outlined_1 = 2, Outlined_2 = 3, Invisible = 4, Round = 5 };
    Q_ENUM(BorderInfo)

    BorderType() = default;

    void setBorderInfo(BorderInfo info) { m_info = info; }
    BorderInfo getBorderInfo() const { return m_info; }

    bool operator==(const BorderType &other) const { return m_info == other.m_info; }
    bool operator!=(const BorderType &other) const { return !(*this == other); }

    static QStringList getEnumStringList(const QString &enumName);
    // The kind a key text names; any other text, the empty one included,
    // means Outlined_1, the border forms have always fallen back to.
    static BorderInfo toBorderInfo(const QString &text);

private:
    BorderInfo m_info = NoBorder;
};

Q_DECLARE_METATYPE(BorderType)

#endif // BORDERTYPE_H

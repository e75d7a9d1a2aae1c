#ifndef KCONTROLENUMS_H
#define KCONTROLENUMS_H

#include <QObject>

// Enumerations of the widget properties, declared on QObjects so that the
// property editor and the form files know their names.
class KControl : public QObject
{
    Q_OBJECT

public:
    // How a widget shows that the current user may not operate it.
    enum SecurityDisplayMode { NoSetting = 0, Normal = 1, Dismiss = 2, Symbol = 3 };
    Q_ENUM(SecurityDisplayMode)
};

class KMultiStateControlEnums : public QObject
{
    Q_OBJECT

public:
    enum TextAlignment {
        TopLeft = 0, Top = 1, TopRight = 2,
        Left = 3, Center = 4, Right = 5,
        BottomLeft = 6, Bottom = 7, BottomRight = 8
    };
    Q_ENUM(TextAlignment)

    enum StateMappingType { Numeric = 0, Bitwise = 1 };
    Q_ENUM(StateMappingType)
};

class KDataStream;
KDataStream &operator<<(KDataStream &s, KMultiStateControlEnums::TextAlignment alignment);
KDataStream &operator>>(KDataStream &s, KMultiStateControlEnums::TextAlignment &alignment);

// Control names of new widgets: "Ctl0000", "Ctl0001" and so on, unique in the process.
class UniObjectName
{
public:
    static QString getUniName();

private:
    static int s_counter;
};

#endif // KCONTROLENUMS_H

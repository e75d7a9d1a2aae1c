#ifndef KWIDGETTABLEDATA_H
#define KWIDGETTABLEDATA_H

#include "communicatorcommand.h"
#include "i18nstring.h"
#include "kaction.h"
#include "kcolor.h"
#include "kcontrolenums.h"
#include "kicon.h"

#include <QBrush>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>

class KDataStream;

// One cell of a widget table: a small control of one kind bound to a read
// tag (its value) and a write tag (what a press or an entry writes). Colours
// and icons are the kind's (the per-kind data below), picked by state.
class KWidgetTableCell
{
public:
    enum Kind {
        Text = 0,
        Indicator = 1,
        Button = 2,
        NumericInput = 3,
        NumericDisplay = 4,
        TextInput = 5,
        TextDisplay = 6,
        Unknown = 7
    };
    // Texts beyond this state are never shown.
    static constexpr int MaxStates = 16;

    // The cell every lookup outside the grid answers; nothing writes it.
    static const KWidgetTableCell defaultCell;

    bool isValid() const { return kind != Unknown; }
    bool hadReadTag() const { return readTagId >= 0; }
    bool hadWriteTag() const { return writeTagId >= 0; }
    static bool isStateValid(int state) { return state >= 1 && state < MaxStates; }
    QString text(int language, int state) const;
    QString defaultString(int language) const;
    int currentIconIndex(int state) const { return indexAt(iconIndexes, state); }
    int backgroundColorIndex(int state) const { return indexAt(backgroundIndexes, state); }
    int foregroundColorIndex(int state) const { return indexAt(foregroundIndexes, state); }
    QString currentNumericText() const;
    // Looks the tags' device commands up in the open project.
    void initRuntime();

    int kind = Unknown;
    int readTagId = -1;
    int writeTagId = -1;
    QList<I18nString> texts;
    KMultiStateControlEnums::TextAlignment textAlignment = KMultiStateControlEnums::Center;
    QList<int> iconIndexes;
    QList<int> backgroundIndexes;
    QList<int> foregroundIndexes;
    KAction clickAction;
    qint64 maximum = 100;
    qint64 minimum = 0;
    int totalDigits = 3;
    int decimalPlaces = 0;
    int specialEffect = 0;
    QString readingCommandKey;
    // The last value of the read tag; -1 marks an unusable value.
    int readingData = 0;

    // Run time only.
    CommunicatorCommand readCommand = CommunicatorCommand::defaultCommand();
    CommunicatorCommand writeCommand = CommunicatorCommand::defaultCommand();
    QString numericText;

private:
    static int indexAt(const QList<int> &indexes, int state);
};

KDataStream &operator<<(KDataStream &stream, const KWidgetTableCell &cell);
KDataStream &operator>>(KDataStream &stream, KWidgetTableCell &cell);

// The background and foreground colours that all cells of one kind share.
// A colour outside the lists is the default colour.
class KWidgetTableCellDataInterface
{
public:
    // False, keeping the old list, where a kind takes no list of that size.
    virtual bool setBackGroundColors(const QList<KColor> &colors);
    virtual bool setForegroundColors(const QList<KColor> &colors);
    virtual KColor bgColor(int state);
    virtual KColor fgColor(int state);

    QList<KColor> backgroundColors() const { return m_background; }
    QList<KColor> foregroundColors() const { return m_foreground; }

protected:
    ~KWidgetTableCellDataInterface() = default;
    // The entry of a state up to `lastState`; white text on black beyond.
    KColor bgColorUpTo(int state, int lastState) const;
    KColor fgColorUpTo(int state, int lastState) const;

    QList<KColor> m_background;
    QList<KColor> m_foreground;
};

// Numeric input and display cells: one background and one foreground colour.
class KWidgetTableNumericData : public KWidgetTableCellDataInterface
{
public:
    bool setBackGroundColors(const QList<KColor> &colors) override;
    bool setForegroundColors(const QList<KColor> &colors) override;
    KColor bgColor(int state) override { return bgColorUpTo(state, 0); }
    KColor fgColor(int state) override { return fgColorUpTo(state, 0); }
};

// Buttons: two backgrounds, one or two foregrounds, two icons.
class KWidgetTableButtonData : public KWidgetTableCellDataInterface
{
public:
    bool setBackGroundColors(const QList<KColor> &colors) override;
    bool setForegroundColors(const QList<KColor> &colors) override;
    KColor bgColor(int state) override { return bgColorUpTo(state, 1); }
    KColor fgColor(int state) override { return fgColorUpTo(state, 1); }
    bool setIcons(const QList<KIcon> &icons);
    QList<KIcon> icons() const { return m_icons; }
    QIcon icon(int state) const;

private:
    QList<KIcon> m_icons;
};

// Indicator lamps: up to 16 states picked by mapping the cell's value, each
// with its colours and icon.
class KWidgetTableLampData : public KWidgetTableCellDataInterface
{
public:
    static constexpr int States = 16;

    KWidgetTableLampData();

    bool setBackGroundColors(const QList<KColor> &colors) override;
    bool setForegroundColors(const QList<KColor> &colors) override;
    KColor bgColor(int state) override { return bgColorUpTo(state, States - 1); }
    KColor fgColor(int state) override { return fgColorUpTo(state, States - 1); }
    bool setIcons(const QList<KIcon> &icons);
    QList<KIcon> icons() const { return m_icons; }
    QIcon icon(int state) const;
    bool setMappingValues(const QList<int> &values);
    QList<int> mappingValues() const { return m_mappingValues; }
    // The state whose mapping value is `value`, or -1 where none of the
    // states used has it.
    int stateUpdateWithStateMapping(int value) const;

    KMultiStateControlEnums::StateMappingType mappingType = KMultiStateControlEnums::Numeric;
    int statesUsed = 2;

private:
    QList<int> m_mappingValues;
    QList<KIcon> m_icons;
};

// Text cells: 16 text colours.
class KWidgetTableTextData
{
public:
    bool setForegroundColors(const QList<KColor> &colors);
    QList<KColor> foregroundColors() const { return m_foreground; }
    QColor fgColor(int state) const;

private:
    QList<KColor> m_foreground;
};

// The grid lines a table hides, by cell index.
class KWidgetTableGlobalResource
{
public:
    QList<int> hideRowLines() const { return m_rowLines; }
    bool setHideRowLines(const QList<int> &lines);
    QList<int> hideColumnLines() const { return m_columnLines; }
    bool setHideColumnLines(const QList<int> &lines);

private:
    QList<int> m_rowLines;
    QList<int> m_columnLines;
};

// Rows coloured alternately by group: the column whose values name the
// groups, the two brushes, and the column of the test mode buttons.
// Columns are "number//head text".
struct ColorAlterByGroupData
{
    QString groupColumn = QStringLiteral("0//");
    QBrush firstAlterBrush{QColor(234, 234, 234)};
    QBrush secondAlterBrush{QColor(212, 212, 212)};
    bool useTestModeButton = false;
    QString testModeButtonColumn = QStringLiteral("0//");

    bool operator==(const ColorAlterByGroupData &other) const;
    bool operator!=(const ColorAlterByGroupData &other) const { return !(*this == other); }
    QMap<QString, QString> dataToMap() const;
    // Takes the keys the map has; the others keep their values.
    void dataFromMap(const QMap<QString, QString> &map);
};

KDataStream &operator<<(KDataStream &stream, const KWidgetTableLampData &data);
KDataStream &operator>>(KDataStream &stream, KWidgetTableLampData &data);
KDataStream &operator<<(KDataStream &stream, const KWidgetTableButtonData &data);
KDataStream &operator>>(KDataStream &stream, KWidgetTableButtonData &data);
KDataStream &operator<<(KDataStream &stream, const KWidgetTableNumericData &data);
KDataStream &operator>>(KDataStream &stream, KWidgetTableNumericData &data);
KDataStream &operator<<(KDataStream &stream, const KWidgetTableTextData &data);
KDataStream &operator>>(KDataStream &stream, KWidgetTableTextData &data);
KDataStream &operator<<(KDataStream &stream, const KWidgetTableGlobalResource &resource);
KDataStream &operator>>(KDataStream &stream, KWidgetTableGlobalResource &resource);

#endif // KWIDGETTABLEDATA_H

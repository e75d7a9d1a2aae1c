/*
 * Holds the values behind a widget table: the cell with its tags, texts and state lists, the
 * colours and icons shared by cells of one kind, the hidden grid lines and the colouring by group.
 * Lookups by state are bounds checked and answer an empty or default value. Per-kind setters check
 * the size of a list, and the stream readers use the same setters, so a loaded record obeys the
 * same sizes as a direct call. Fields are streamed by position, so each writer and its reader must
 * keep one order. After loading, a cell needs initRuntime to find its device commands.
 */
#include "kwidgettabledata.h"

#include "kdatastream.h"
#include "khost.h"
#include "tagsystem.h"

namespace {

KColor colorAt(const QList<KColor> &colors, int index)
{
    // QList::at needs an index inside the list and checks it only in debug builds, so a negative
    // or too large index gets a default KColor here.
    return index >= 0 && index < colors.size() ? colors.at(index) : KColor();
}

QIcon iconAt(const QList<KIcon> &icons, int index)
{
    return index >= 0 && index < icons.size() ? icons.at(index).getIcon() : QIcon();
}

// Takes `list` when its size lies within [least, most].
template<typename List>
bool takeSized(List &stored, const List &list, int least, int most)
{
    // Both bounds are inclusive: with 1 and 2, a list of one or two entries is taken, an empty one
    // or one of three is refused. Checking before the assignment keeps the stored list whole on
    // refusal.
    if (list.size() < least || list.size() > most)
        return false;
    stored = list;
    return true;
}

} // namespace

// ---- Cell ---------------------------------------------------------------

const KWidgetTableCell KWidgetTableCell::defaultCell;

QString KWidgetTableCell::text(int language, int state) const
{
    // Both upper limits count: with 3 texts, state 3 has no entry; with 20 texts, state 16 is
    // still empty because of MaxStates.
    if (state < 0 || state >= MaxStates || state >= texts.size())
        return QString();
    return texts.at(state).string(language);
}

QString KWidgetTableCell::defaultString(int language) const
{
    return texts.isEmpty() ? QString() : texts.first().string(language);
}

// Lists may be shorter than MaxStates: a state without an entry answers -1. With the entries 4 and
// 7, state 1 gives 7 and state 2 gives -1.
int KWidgetTableCell::indexAt(const QList<int> &indexes, int state)
{
    return isStateValid(state) && state < indexes.size() ? indexes.at(state) : -1;
}

// The model stores a numeric text in a cell of any kind, so the kind is checked here, on reading.
QString KWidgetTableCell::currentNumericText() const
{
    return kind == NumericInput || kind == NumericDisplay ? numericText : QString();
}

void KWidgetTableCell::initRuntime()
{
    // Cleared before any early return, so a key loaded from a stream or found by an earlier run
    // does not outlive a missing project or a failed lookup.
    readingCommandKey.clear();
    const QString project = KHost::currentProject();
    TagSystem *tags = project.isEmpty() ? nullptr : TagSystem::instance(project);
    if (!tags)
        return;
    bool ok = false;
    const CommunicatorCommand read = tags->getCommunicatorCommandByIndex(readTagId, ok);
    if (ok) {
        // Command and key come from the same lookup and so agree after it. The write side keeps no
        // key.
        readCommand = read;
        readingCommandKey = read.stringKey();
    }
    const CommunicatorCommand write = tags->getCommunicatorCommandByIndex(writeTagId, ok);
    if (ok)
        writeCommand = write;
}

KDataStream &operator<<(KDataStream &stream, const KWidgetTableCell &cell)
{
    // The reader takes the fields in exactly this order; a field added or moved here must change
    // there too. The commands and the numeric text are left out, as they belong to run time.
    stream << cell.kind << cell.readTagId << cell.writeTagId << cell.texts << cell.textAlignment;
    stream << cell.iconIndexes << cell.backgroundIndexes << cell.foregroundIndexes;
    stream << cell.clickAction.exportStringData() << cell.readingCommandKey << cell.readingData;
    // The casts fix the written type to long long, the type of the locals the reader fills.
    stream << static_cast<long long>(cell.maximum) << static_cast<long long>(cell.minimum);
    stream << cell.totalDigits << cell.decimalPlaces << cell.specialEffect;
    return stream;
}

KDataStream &operator>>(KDataStream &stream, KWidgetTableCell &cell)
{
    // Resets the members the stream does not carry, so a reused cell drops its former commands and
    // numeric text.
    cell = KWidgetTableCell::defaultCell;
    QString action;
    long long maximum = 0;
    long long minimum = 0;
    stream >> cell.kind >> cell.readTagId >> cell.writeTagId >> cell.texts >> cell.textAlignment;
    stream >> cell.iconIndexes >> cell.backgroundIndexes >> cell.foregroundIndexes;
    stream >> action >> cell.readingCommandKey >> cell.readingData >> maximum >> minimum;
    stream >> cell.totalDigits >> cell.decimalPlaces >> cell.specialEffect;
    cell.clickAction.setttingContext(action);
    cell.maximum = maximum;
    cell.minimum = minimum;
    return stream;
}

// ---- Per-kind data ------------------------------------------------------

bool KWidgetTableCellDataInterface::setBackGroundColors(const QList<KColor> &colors)
{
    // The base takes a list of any size, even an empty one; kinds with a set number of entries
    // override this.
    m_background = colors;
    return true;
}

bool KWidgetTableCellDataInterface::setForegroundColors(const QList<KColor> &colors)
{
    m_foreground = colors;
    return true;
}

KColor KWidgetTableCellDataInterface::bgColor(int state)
{
    return colorAt(m_background, state);
}

KColor KWidgetTableCellDataInterface::fgColor(int state)
{
    return colorAt(m_foreground, state);
}

// Two fallbacks differ: a state past `lastState` is black, while one within it but without an
// entry is the default KColor. For a button without backgrounds, state 1 gives the default and
// state 2 gives black.
KColor KWidgetTableCellDataInterface::bgColorUpTo(int state, int lastState) const
{
    return state >= 0 && state <= lastState ? colorAt(m_background, state) : KColor(QColor(Qt::black));
}

KColor KWidgetTableCellDataInterface::fgColorUpTo(int state, int lastState) const
{
    return state >= 0 && state <= lastState ? colorAt(m_foreground, state) : KColor(QColor(Qt::white));
}

bool KWidgetTableNumericData::setBackGroundColors(const QList<KColor> &colors)
{
    return takeSized(m_background, colors, 1, 1);
}

bool KWidgetTableNumericData::setForegroundColors(const QList<KColor> &colors)
{
    return takeSized(m_foreground, colors, 1, 1);
}

bool KWidgetTableButtonData::setBackGroundColors(const QList<KColor> &colors)
{
    return takeSized(m_background, colors, 2, 2);
}

bool KWidgetTableButtonData::setForegroundColors(const QList<KColor> &colors)
{
    // A single foreground is accepted but not reused for state 1, which then gets the default
    // KColor.
    return takeSized(m_foreground, colors, 1, 2);
}

bool KWidgetTableButtonData::setIcons(const QList<KIcon> &icons)
{
    return takeSized(m_icons, icons, 2, 2);
}

QIcon KWidgetTableButtonData::icon(int state) const
{
    return iconAt(m_icons, state);
}

// Starts with value n picking state n, for 0 to 15. This also gives the list the size that
// setMappingValues demands.
KWidgetTableLampData::KWidgetTableLampData()
{
    for (int value = 0; value < States; ++value)
        m_mappingValues.append(value);
}

bool KWidgetTableLampData::setBackGroundColors(const QList<KColor> &colors)
{
    // All 16 entries are required even when `statesUsed` is smaller.
    return takeSized(m_background, colors, States, States);
}

bool KWidgetTableLampData::setForegroundColors(const QList<KColor> &colors)
{
    return takeSized(m_foreground, colors, 1, States);
}

bool KWidgetTableLampData::setIcons(const QList<KIcon> &icons)
{
    return takeSized(m_icons, icons, States, States);
}

QIcon KWidgetTableLampData::icon(int state) const
{
    return iconAt(m_icons, state);
}

bool KWidgetTableLampData::setMappingValues(const QList<int> &values)
{
    return takeSized(m_mappingValues, values, States, States);
}

int KWidgetTableLampData::stateUpdateWithStateMapping(int value) const
{
    // With duplicate mapping values the lowest state wins. Under the initial mapping and 2 states
    // used, value 1 gives state 1, while value 5 is found at 5, past the used states, and gives
    // -1. A value not found is already -1.
    const int state = m_mappingValues.indexOf(value);
    return state < statesUsed ? state : -1;
}

bool KWidgetTableTextData::setForegroundColors(const QList<KColor> &colors)
{
    return takeSized(m_foreground, colors, KWidgetTableLampData::States, KWidgetTableLampData::States);
}

QColor KWidgetTableTextData::fgColor(int state) const
{
    if (state < 0 || state >= KWidgetTableLampData::States)
        return Qt::white;
    return colorAt(m_foreground, state).getColor();
}

bool KWidgetTableGlobalResource::setHideRowLines(const QList<int> &lines)
{
    // Any size is taken; an empty list hides no row lines.
    m_rowLines = lines;
    return true;
}

bool KWidgetTableGlobalResource::setHideColumnLines(const QList<int> &lines)
{
    m_columnLines = lines;
    return true;
}

// ---- Colouring by group -------------------------------------------------

namespace {

// These keys are the stored format: after a rename, dataFromMap would pass over entries written
// under the old key.
const QString GroupColumnKey = QStringLiteral("color_alter_by_col");
const QString FirstBrushKey = QStringLiteral("first_alter_color");
const QString SecondBrushKey = QStringLiteral("second_alter_color");
const QString UseTestModeKey = QStringLiteral("use_test_mode_button");
const QString TestModeColumnKey = QStringLiteral("test_mode_button_col");

QBrush namedBrush(const QString &name)
{
    QColor colour;
    colour.setNamedColor(name);
    return QBrush(colour);
}

} // namespace

// Brushes are compared whole, so the same colour with another brush style counts as different.
bool ColorAlterByGroupData::operator==(const ColorAlterByGroupData &other) const
{
    return groupColumn == other.groupColumn && firstAlterBrush == other.firstAlterBrush
           && secondAlterBrush == other.secondAlterBrush && useTestModeButton == other.useTestModeButton
           && testModeButtonColumn == other.testModeButtonColumn;
}

QMap<QString, QString> ColorAlterByGroupData::dataToMap() const
{
    // Only the colour of a brush is stored, as "#rrggbb": the initial 234, 234, 234 becomes
    // "#eaeaea".
    return {{GroupColumnKey, groupColumn},
            {FirstBrushKey, firstAlterBrush.color().name()},
            {SecondBrushKey, secondAlterBrush.color().name()},
            {UseTestModeKey, useTestModeButton ? QStringLiteral("true") : QStringLiteral("false")},
            {TestModeColumnKey, testModeButtonColumn}};
}

void ColorAlterByGroupData::dataFromMap(const QMap<QString, QString> &map)
{
    groupColumn = map.value(GroupColumnKey, groupColumn);
    // Without this test a missing key would yield an empty name and replace the brush with one of
    // an invalid colour.
    if (map.contains(FirstBrushKey))
        firstAlterBrush = namedBrush(map.value(FirstBrushKey));
    if (map.contains(SecondBrushKey))
        secondAlterBrush = namedBrush(map.value(SecondBrushKey));
    // Only the exact lower-case "true" switches this on; another text under the key switches it
    // off.
    if (map.contains(UseTestModeKey))
        useTestModeButton = map.value(UseTestModeKey) == QLatin1String("true");
    testModeButtonColumn = map.value(TestModeColumnKey, testModeButtonColumn);
}

// ---- Streams ------------------------------------------------------------

KDataStream &operator<<(KDataStream &stream, const KWidgetTableLampData &data)
{
    stream << int(data.mappingType) << data.statesUsed << data.mappingValues();
    return stream << data.backgroundColors() << data.foregroundColors() << data.icons();
}

KDataStream &operator>>(KDataStream &stream, KWidgetTableLampData &data)
{
    int mappingType = 0;
    // Lists are read into locals first, so the stream ends up past the whole record even when a
    // setter refuses one of them.
    QList<int> values;
    QList<KColor> background;
    QList<KColor> foreground;
    QList<KIcon> icons;
    stream >> mappingType >> data.statesUsed >> values >> background >> foreground >> icons;
    data.mappingType = KMultiStateControlEnums::StateMappingType(mappingType);
    // A record with other list sizes keeps the lists it cannot hold.
    data.setMappingValues(values);
    // A lamp saved without colours has an empty list here; 0 is not 16, so the target keeps the
    // backgrounds it had.
    data.setBackGroundColors(background);
    data.setForegroundColors(foreground);
    data.setIcons(icons);
    return stream;
}

KDataStream &operator<<(KDataStream &stream, const KWidgetTableButtonData &data)
{
    return stream << data.backgroundColors() << data.foregroundColors() << data.icons();
}

KDataStream &operator>>(KDataStream &stream, KWidgetTableButtonData &data)
{
    QList<KColor> background;
    QList<KColor> foreground;
    QList<KIcon> icons;
    stream >> background >> foreground >> icons;
    // Sizes are checked list by list: refused icons do not stop the colours of the same record
    // from being taken.
    data.setBackGroundColors(background);
    data.setForegroundColors(foreground);
    data.setIcons(icons);
    return stream;
}

KDataStream &operator<<(KDataStream &stream, const KWidgetTableNumericData &data)
{
    return stream << data.backgroundColors() << data.foregroundColors();
}

KDataStream &operator>>(KDataStream &stream, KWidgetTableNumericData &data)
{
    QList<KColor> background;
    QList<KColor> foreground;
    stream >> background >> foreground;
    data.setBackGroundColors(background);
    data.setForegroundColors(foreground);
    return stream;
}

KDataStream &operator<<(KDataStream &stream, const KWidgetTableTextData &data)
{
    return stream << data.foregroundColors();
}

KDataStream &operator>>(KDataStream &stream, KWidgetTableTextData &data)
{
    QList<KColor> foreground;
    stream >> foreground;
    // Taken only with exactly 16 colours; otherwise the former ones stay.
    data.setForegroundColors(foreground);
    return stream;
}

KDataStream &operator<<(KDataStream &stream, const KWidgetTableGlobalResource &resource)
{
    return stream << resource.hideRowLines() << resource.hideColumnLines();
}

KDataStream &operator>>(KDataStream &stream, KWidgetTableGlobalResource &resource)
{
    QList<int> rows;
    QList<int> columns;
    stream >> rows >> columns;
    // These setters refuse nothing, so reading replaces both lists.
    resource.setHideRowLines(rows);
    resource.setHideColumnLines(columns);
    return stream;
}

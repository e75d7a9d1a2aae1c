/*
 * Turns compact tables into complete descriptions of the numeric forms and chooses a form for a
 * base and panel size. The first call of spec() runs buildSpecs(), which passes each form's own
 * data and its key grid to makeSpec(). That joins three tables by object name: the grid's cells
 * for the place, the key faces for label and value, and the member list for the order. The results
 * are cached and handed out by reference, while formFor() works from the numbers alone and returns
 * just a kind. The member lists are filled during static initialisation, so the first call of
 * spec() has to come after it.
 */
#include "numericforms.h"

#include "numerickeypad.h"

#include <QHash>

#include <map>

namespace NumericForms {

// These names are spelled out again in the member lists below, and the point key's also in
// decimalKeys(), so a rename has to touch every copy. The extern declarations in the header give
// the constants external linkage; a namespace-scope const would otherwise be local to this source
// file.
const char *const entryLineName = "lineEdit_keyBoard";
const char *const rangeLabelName = "range_label";
const char *const pointKeyName = "panelButton_dec_point";

} // namespace NumericForms

namespace {

// What a key shows against what it stands for. The two differ on the point and sign keys, whose
// labels are typographic signs while their values are plain "." and "-".
struct KeyFace
{
    // Code that looks for a particular key compares keyValue, so a label can change without
    // breaking such a search.
    const char *label;
    const char *keyValue;
};

// Object names differ between the two families: panelButton_3 is "CLR" on a
// decimal form and "F" on a hexadecimal one.
const QHash<QString, KeyFace> &decimalKeys()
{
    // Built once, on first use. Each object name used in a decimal grid needs an entry here,
    // because makeSpec() looks the face up by that name.
    static const QHash<QString, KeyFace> keys{
        {"panelButton_16", {"0", "0"}},   {"panelButton_10", {"1", "1"}},
        {"panelButton_11", {"2", "2"}},   {"panelButton_12", {"3", "3"}},
        {"panelButton_5", {"4", "4"}},    {"panelButton_6", {"5", "5"}},
        {"panelButton_7", {"6", "6"}},    {"panelButton_0", {"7", "7"}},
        {"panelButton_1", {"8", "8"}},    {"panelButton_2", {"9", "9"}},
        {"panelButton_dec_point", {"\u2022", "."}},
        {"panelButton_17", {"\u2015", "-"}},
        {"panelButton_3", {"CLR", "CLR"}}, {"panelButton_13", {"DEL", "DEL"}},
        {"panelButton_8", {"ESC", "ESC"}}, {"panelButton_18", {"ENT", "ENT"}},
    };
    return keys;
}

const QHash<QString, KeyFace> &hexadecimalKeys()
{
    // The same object name can mean another key than in the decimal table: panelButton_16 is "0"
    // there and "A" here. A cell list is therefore tied to one family and cannot be reused for the
    // other.
    static const QHash<QString, KeyFace> keys{
        {"panelButton_15", {"0", "0"}},   {"panelButton_10", {"1", "1"}},
        {"panelButton_11", {"2", "2"}},   {"panelButton_12", {"3", "3"}},
        {"panelButton_5", {"4", "4"}},    {"panelButton_6", {"5", "5"}},
        {"panelButton_7", {"6", "6"}},    {"panelButton_0", {"7", "7"}},
        {"panelButton_1", {"8", "8"}},    {"panelButton_2", {"9", "9"}},
        {"panelButton_16", {"A", "A"}},   {"panelButton_17", {"B", "B"}},
        {"panelButton_18", {"C", "C"}},   {"panelButton_13", {"D", "D"}},
        {"panelButton_8", {"E", "E"}},    {"panelButton_3", {"F", "F"}},
        {"panelButton_4", {"CLR", "CLR"}}, {"panelButton_14", {"DEL", "DEL"}},
        {"panelButton_9", {"ESC", "ESC"}}, {"panelButton_19", {"ENT", "ENT"}},
    };
    return keys;
}

// The order here becomes the order of the spec's keys. A key that has a cell but is missing from
// this list would be dropped without a message.
const QStringList decimalMembers{
    "lineEdit_keyBoard", "range_label",    "panelButton_dec_point", "panelButton_3",  "panelButton_16",
    "panelButton_6",     "panelButton_2",  "panelButton_7",         "panelButton_13", "panelButton_12",
    "panelButton_5",     "panelButton_8",  "panelButton_18",        "panelButton_10", "panelButton_17",
    "panelButton_11",    "panelButton_0",  "panelButton_1"};

// The same names as in decimalMembers in another order, shared by both small decimal forms.
const QStringList smallDecimalMembers{
    "lineEdit_keyBoard", "range_label",    "panelButton_dec_point", "panelButton_12", "panelButton_17",
    "panelButton_2",     "panelButton_13", "panelButton_10",        "panelButton_0",  "panelButton_8",
    "panelButton_6",     "panelButton_3",  "panelButton_1",         "panelButton_11", "panelButton_5",
    "panelButton_16",    "panelButton_18", "panelButton_7"};

// "F" (panelButton_3) comes last here, after the function keys, so code that walks the keys in
// order meets it only at the end.
const QStringList hexadecimalMembers{
    "panelButton_17", "panelButton_5",  "panelButton_8",  "panelButton_4",     "panelButton_12",
    "panelButton_10", "panelButton_15", "panelButton_13", "panelButton_9",     "panelButton_1",
    "lineEdit_keyBoard", "panelButton_0", "range_label",  "panelButton_19",    "panelButton_18",
    "panelButton_2",  "panelButton_6",  "panelButton_16", "panelButton_14",    "panelButton_7",
    "panelButton_11", "panelButton_3"};

// Where a key sits: its column (from 1), top and height (0: the standard).
struct Cell
{
    // Has to match a name in the family's key faces and in the form's member list.
    const char *name;
    int column;
    int y;
    // Set for an "ENT" key that spans two rows. At y 154 a height of 105 ends at 259, level with
    // the row below it, which starts at 209 and is 50 high.
    int height = 0;
};

// A key whose limits differ from the form's standard ones.
struct LimitException
{
    // Matched by key value, not by object name, as "ENT" is panelButton_18 on the decimal forms
    // and panelButton_19 on the hexadecimal ones.
    const char *keyValue;
    QSize minimumSize; // invalid: the form's
    QSize maximumSize; // invalid: the form's
};

// The layout rules of one form. Columns are evenly spaced and computed, whereas each cell states
// its own top, since rows may be a pixel or more off a regular step.
struct Grid
{
    QSize key;
    int firstX;
    // Distance between the left edges of neighbouring columns, so it includes the gap: keys 100
    // wide at a pitch of 120 stand 20 apart.
    int pitch;
    // These limits go to every key of the form that has no entry in exceptions.
    QSize minimumSize;
    QSize maximumSize;
    QVector<Cell> cells;
    QVector<LimitException> exceptions;
};

// Both large hexadecimal forms share their rows; only columns and key width differ.
const QVector<Cell> largeHexadecimalCells{
    {"panelButton_0", 1, 80},   {"panelButton_1", 2, 80},   {"panelButton_2", 3, 81},
    {"panelButton_3", 4, 81},   {"panelButton_14", 5, 80},  {"panelButton_5", 1, 159},
    {"panelButton_6", 2, 159},  {"panelButton_7", 3, 159},  {"panelButton_8", 4, 159},
    {"panelButton_4", 5, 160},  {"panelButton_10", 1, 240}, {"panelButton_11", 2, 240},
    {"panelButton_12", 3, 240}, {"panelButton_13", 4, 240}, {"panelButton_9", 5, 240},
    {"panelButton_15", 1, 320}, {"panelButton_16", 2, 320}, {"panelButton_17", 3, 320},
    {"panelButton_18", 4, 320}, {"panelButton_19", 5, 320}};

// Takes the form by value because it fills in the keys of that copy and returns it. The kind must
// already be set, as isDecimal() decides which key faces apply.
NumericFormSpec makeSpec(NumericFormSpec form, const Grid &grid)
{
    const QHash<QString, KeyFace> &faces = form.isDecimal() ? decimalKeys() : hexadecimalKeys();
    std::map<QString, KeySpec> placed;
    for (const Cell &cell : grid.cells) {
        // A name without a face would yield null label and value pointers here, not an error.
        const KeyFace face = faces.value(QString::fromLatin1(cell.name));
        // Columns count from 1, hence the subtraction. With firstX 20 and pitch 120, column 3
        // starts at 20 + 120 * 2 = 260.
        KeySpec key{cell.name,
                    face.label,
                    face.keyValue,
                    QRect(grid.firstX + grid.pitch * (cell.column - 1), cell.y, grid.key.width(),
                          cell.height ? cell.height : grid.key.height()),
                    grid.minimumSize,
                    grid.maximumSize};
        for (const LimitException &exception : grid.exceptions) {
            if (qstrcmp(key.keyValue, exception.keyValue) != 0)
                continue;
            // A default QSize is -1 x -1 and so invalid, which leaves the form's limit in place. A
            // size of 0 x 0 is valid and does replace it.
            if (exception.minimumSize.isValid())
                key.minimumSize = exception.minimumSize;
            if (exception.maximumSize.isValid())
                key.maximumSize = exception.maximumSize;
        }
        // The map is only an index by name; its sorted order is never used. If a grid listed a
        // name twice, the later cell would win.
        placed[QString::fromLatin1(key.objectName)] = key;
    }
    // The member list also names the entry line and the range label. They have no cell, so the
    // lookup misses and they are skipped.
    for (const QString &member : form.memberOrder) {
        const auto key = placed.find(member);
        if (key != placed.end())
            form.keys.append(key->second);
    }
    return form;
}

std::map<NumericFormKind, NumericFormSpec> buildSpecs()
{
    std::map<NumericFormKind, NumericFormSpec> specs;
    // The form's last initializer, an empty pair of braces, stands for the keys that makeSpec()
    // adds. emplace() keeps the first entry, so a second form of the same kind would be ignored.
    const auto add = [&specs](const NumericFormSpec &form, const Grid &grid) {
        specs.emplace(form.kind, makeSpec(form, grid));
    };
    const QSize large(1000, 1000);

    // The fourth column starts at 20 + 120 * 3 = 380 and ends at 480, within the width of 498.
    add({NumericFormKind::NumD, "InputPanelForm_Num_D", "Input Panel", {498, 402}, true, "Trebuchet MS", 20,
         {20, 10, 221, 51}, 18, {260, 10, 221, 51}, 18, decimalMembers, {}},
        {{100, 70}, 20, 120, {60, 60}, large,
         {{"panelButton_0", 1, 80},   {"panelButton_1", 2, 80},   {"panelButton_2", 3, 80},
          {"panelButton_13", 4, 80},  {"panelButton_5", 1, 160},  {"panelButton_6", 2, 160},
          {"panelButton_7", 3, 160},  {"panelButton_3", 4, 160},  {"panelButton_10", 1, 240},
          {"panelButton_11", 2, 240}, {"panelButton_12", 3, 240}, {"panelButton_8", 4, 240},
          {"panelButton_dec_point", 1, 320}, {"panelButton_16", 2, 320}, {"panelButton_17", 3, 320},
          {"panelButton_18", 4, 320}},
         {{"ENT", {60, 50}, {}}}});

    // The small decimal forms set a maximum below the minimum on most keys;
    // the minimum prevails, so those keys keep their 50 x 50.
    add({NumericFormKind::NumD_480_272, "InputPanelForm_Num_D_480_272", "Form", {310, 268}, false, "DejaVu Sans",
         12, {9, 6, 290, 31}, 0, {14, 43, 171, 51}, 12, smallDecimalMembers, {}},
        {{50, 50}, 10, 60, {50, 50}, {38, 35},
         {{"panelButton_3", 4, 43},   {"panelButton_13", 5, 43},  {"panelButton_0", 1, 99},
          {"panelButton_1", 2, 99},   {"panelButton_2", 3, 99},   {"panelButton_17", 4, 99},
          {"panelButton_8", 5, 99},   {"panelButton_5", 1, 154},  {"panelButton_6", 2, 154},
          {"panelButton_7", 3, 154},  {"panelButton_16", 4, 154}, {"panelButton_18", 5, 154, 105},
          {"panelButton_10", 1, 209}, {"panelButton_11", 2, 209}, {"panelButton_12", 3, 209},
          {"panelButton_dec_point", 4, 209}},
         {{"7", {}, {50, 50}}, {"ENT", {}, {38, 110}}}});

    // "ENT" spans the two lower rows: 209 + 106 = 315, the bottom edge of the row at 265. Its
    // minimum of 0 x 0 lifts the 50 x 50 limit for this key, and its maximum height of 110 leaves
    // room for the 106.
    add({NumericFormKind::NumD_272_480, "InputPanelForm_Num_D_272_480", "Form", {250, 323}, false, "DejaVu Sans",
         12, {10, 6, 231, 31}, 0, {14, 43, 171, 51}, 12, smallDecimalMembers, {}},
        {{50, 50}, 10, 60, {50, 50}, {38, 35},
         {{"panelButton_13", 4, 45},  {"panelButton_0", 1, 99},   {"panelButton_1", 2, 99},
          {"panelButton_2", 3, 99},   {"panelButton_3", 4, 99},   {"panelButton_5", 1, 154},
          {"panelButton_6", 2, 154},  {"panelButton_7", 3, 154},  {"panelButton_8", 4, 154},
          {"panelButton_10", 1, 209}, {"panelButton_11", 2, 209}, {"panelButton_12", 3, 209},
          {"panelButton_18", 4, 209, 106}, {"panelButton_dec_point", 1, 265}, {"panelButton_16", 2, 265},
          {"panelButton_17", 3, 265}},
         {{"7", {}, {50, 50}}, {"ENT", {0, 0}, {50, 110}}}});

    // The fifth column starts at 10 + 110 * 4 = 450. "C" to "F" fill the fourth column and the
    // function keys the fifth, which is what lets a BCD keypad move the latter one column to the
    // left.
    add({NumericFormKind::NumH, "InputPanelForm_Num_H", "Input Panel", {559, 405}, true, "Trebuchet MS", 20,
         {10, 12, 211, 51}, 18, {240, 13, 191, 51}, 18, hexadecimalMembers, {}},
        {{100, 70}, 10, 110, {60, 60}, large, largeHexadecimalCells, {{"ENT", {100, 70}, {}}}});

    add({NumericFormKind::NumH_480_800, "InputPanelForm_Num_H_480_800", "Input Panel", {480, 405}, true,
         "Trebuchet MS", 20, {20, 12, 211, 51}, 18, {240, 13, 231, 51}, 18, hexadecimalMembers, {}},
        {{80, 70}, 20, 90, {80, 60}, large, largeHexadecimalCells, {{"ENT", {80, 70}, {}}}});

    // Six columns: "C" to "F" stand in the fifth, at x 250, and the function keys in the sixth.
    // Keep both columns unmixed, as the BCD adaptation gives all function keys the x of "F".
    add({NumericFormKind::NumH_480_272, "InputPanelForm_Num_H_480_272", "Input Panel", {368, 265}, true,
         "DejaVu Sans", 12, {10, 7, 351, 31}, 0, {10, 45, 191, 47}, 0, hexadecimalMembers, {}},
        {{50, 50}, 10, 60, {45, 45}, {50, 50},
         {{"panelButton_3", 5, 42},   {"panelButton_14", 6, 42},  {"panelButton_0", 1, 97},
          {"panelButton_1", 2, 97},   {"panelButton_2", 3, 97},   {"panelButton_15", 4, 97},
          {"panelButton_8", 5, 97},   {"panelButton_9", 6, 97},   {"panelButton_5", 1, 152},
          {"panelButton_6", 2, 152},  {"panelButton_7", 3, 152},  {"panelButton_17", 4, 152},
          {"panelButton_13", 5, 152}, {"panelButton_4", 6, 152},  {"panelButton_10", 1, 207},
          {"panelButton_11", 2, 207}, {"panelButton_12", 3, 207}, {"panelButton_16", 4, 207},
          {"panelButton_18", 5, 207}, {"panelButton_19", 6, 207}},
         {{"ENT", {}, {50, 120}}}});

    // Here "C" sits directly above "ENT" in the fourth column, and "D", "E" and "F" share the
    // bottom row with "ENT". The BCD adaptation relies on this when it moves "ENT" into the place
    // of "C".
    add({NumericFormKind::NumH_272_480, "InputPanelForm_Num_H_272_480", "Input Panel", {251, 375}, true,
         "DejaVu Sans", 12, {10, 7, 230, 31}, 0, {10, 45, 191, 47}, 0, hexadecimalMembers, {}},
        {{50, 50}, 10, 60, {45, 45}, {50, 50},
         {{"panelButton_0", 1, 97},   {"panelButton_1", 2, 97},   {"panelButton_2", 3, 97},
          {"panelButton_14", 4, 97},  {"panelButton_5", 1, 152},  {"panelButton_6", 2, 152},
          {"panelButton_7", 3, 152},  {"panelButton_4", 4, 152},  {"panelButton_10", 1, 207},
          {"panelButton_11", 2, 207}, {"panelButton_12", 3, 207}, {"panelButton_9", 4, 207},
          {"panelButton_15", 1, 262}, {"panelButton_16", 2, 262}, {"panelButton_17", 3, 262},
          {"panelButton_18", 4, 262}, {"panelButton_13", 1, 317}, {"panelButton_8", 2, 317},
          {"panelButton_3", 3, 317},  {"panelButton_19", 4, 317}},
         {{"ENT", {}, {50, 120}}}});
    return specs;
}

} // namespace

// A kind not listed here counts as hexadecimal, so a new decimal kind has to be added or it gets
// the wrong key faces.
bool NumericFormSpec::isDecimal() const
{
    return kind == NumericFormKind::NumD || kind == NumericFormKind::NumD_480_272
        || kind == NumericFormKind::NumD_272_480;
}

namespace NumericForms {

// Written out by hand in the enum's order; a new kind needs an entry here and one in buildSpecs().
QVector<NumericFormKind> allKinds()
{
    return {NumericFormKind::NumD,         NumericFormKind::NumD_480_272, NumericFormKind::NumD_272_480,
            NumericFormKind::NumH,         NumericFormKind::NumH_480_800, NumericFormKind::NumH_480_272,
            NumericFormKind::NumH_272_480};
}

// The cache lives as long as the program, so pointers and references to a spec stay valid. A kind
// that buildSpecs() did not add makes at() throw std::out_of_range.
const NumericFormSpec &spec(NumericFormKind kind)
{
    static const std::map<NumericFormKind, NumericFormSpec> specs = buildSpecs();
    return specs.at(kind);
}

NumericFormKind formFor(int base, const QSize &panelSize)
{
    const int w = panelSize.width();
    const int h = panelSize.height();
    // Octal shares the decimal forms. Any other value, even an unknown base, falls through to the
    // hexadecimal choice below, so callers have to settle the base first.
    if (base == NumericKeypad::Decimal || base == NumericKeypad::Octal) {
        if (w == 272)
            return h == 480 ? NumericFormKind::NumD_272_480 : NumericFormKind::NumD_480_272;
        // Landscape panels need at least 640 x 480 and portrait ones 480 x 640: 800 x 480 gets the
        // large form and 480 x 272 does not. Both comparisons of the sides are strict, so a square
        // panel gets the small form.
        if ((h < w && w >= 640 && h >= 480) || (h > w && w >= 480 && h >= 640))
            return NumericFormKind::NumD;
        return NumericFormKind::NumD_480_272;
    }
    // The exact sizes have to be tested before the next condition, which takes every other panel
    // of these widths.
    if ((w == 272 && h == 480) || (w == 320 && h == 240))
        return NumericFormKind::NumH_272_480;
    if (w == 272 || w == 320)
        return NumericFormKind::NumH_480_272;
    // The widest form goes to these sizes only. A panel of 1024 x 768 meets none of the three
    // conditions and ends at the last return with the 480 wide form.
    if ((w == 800 && h == 480) || (w >= 800 && w <= 1279 && h >= 1280) || (w >= 1280 && h >= 800))
        return NumericFormKind::NumH;
    if (w < 480 || h < 480)
        return NumericFormKind::NumH_480_272;
    return NumericFormKind::NumH_480_800;
}

} // namespace NumericForms

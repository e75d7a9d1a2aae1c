// Form Char_272_480: form Char for small portrait panels (272 × 480): its
// capital and digit pages rearranged into four columns, letters running
// down the columns.
#include "charforms.h"

#include <QWidget>

namespace {

// Listed row by row, so the table opens with the column heads A, H, P and W. The columns run A to
// G, H to O, P to V and W to Z; the places left below them take ALT, the space key, and DEL, ESC,
// CLR and ENT. Columns are 58 apart (50 + 8), rows 52 apart (45 + 7). The object names are those
// of form Char, but panelButton_44 is labelled 123 here, since there is no page of small letters
// to lead to.
const QVector<KeySpec> capitalPage = {
    {"panelButton_24", "A", "A", {10, 6, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_32", "H", "H", {68, 6, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_40", "P", "P", {126, 6, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_125", "W", "W", {184, 6, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_25", "B", "B", {10, 58, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_33", "I", "I", {68, 58, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_121", "Q", "Q", {126, 58, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_122", "X", "X", {184, 58, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_29", "C", "C", {10, 110, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_34", "J", "J", {68, 110, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_123", "R", "R", {126, 110, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_91", "Y", "Y", {184, 110, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_28", "D", "D", {10, 162, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_35", "K", "K", {68, 162, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_120", "S", "S", {126, 162, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_127", "Z", "Z", {184, 162, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_26", "E", "E", {10, 214, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_36", "L", "L", {68, 214, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_85", "T", "T", {126, 214, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_46", "DEL", "DEL", {184, 214, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_30", "F", "F", {10, 266, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_37", "M", "M", {68, 266, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_126", "U", "U", {126, 266, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_38", "ESC", "ESC", {184, 266, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_31", "G", "G", {10, 318, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_43", "N", "N", {68, 318, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_124", "V", "V", {126, 318, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_41", "CLR", "CLR", {184, 318, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_44", "123", "ALT", {10, 370, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_39", "O", "O", {68, 370, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_45", "", "& ", {126, 370, 50, 45}, {45, 45}, {50, 45}},
    {"panelButton_47", "ENT", "ENT", {184, 370, 50, 45}, {45, 45}, {50, 45}},
};

// Has the names, labels and values of form Char's digit page at new places: columns 62 apart (55 +
// 7), rows 68 apart (60 + 8). ENT is 60 + 8 + 60 = 128 high and runs from 282 to 410, so it has a
// maximum height of 500; with the 65 of the single keys Qt would cut it down. The space key fills
// the two places to the right of ALT and has a wide maximum for the same reason.
const QVector<KeySpec> digitPage = {
    {"panelButton_8", "/", "/", {0, 10, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_13", "*", "*", {62, 10, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_9", "=", "=", {124, 10, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_18", "+", "+", {186, 10, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_0", "7", "7", {0, 78, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_1", "8", "8", {62, 78, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_2", "9", "9", {124, 78, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_22", "DEL", "DEL", {186, 78, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_5", "4", "4", {0, 146, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_6", "5", "5", {62, 146, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_7", "6", "6", {124, 146, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_19", "CLR", "CLR", {186, 146, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_10", "1", "1", {0, 214, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_11", "2", "2", {62, 214, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_12", "3", "3", {124, 214, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_14", "ESC", "ESC", {186, 214, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_16", "\u2022", ".", {0, 282, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_15", "0", "0", {62, 282, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_17", "\u2015", "-", {124, 282, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_23", "ENT", "ENT", {186, 282, 55, 128}, {45, 45}, {55, 500}},
    {"panelButton_20", "ABC", "ALT", {0, 350, 55, 60}, {45, 45}, {55, 65}},
    {"panelButton_21", "", "& ", {62, 350, 115, 61}, {90, 45}, {500, 500}},
};

} // namespace

// The tables used here are this file's own: the anonymous namespace keeps them apart from those of
// the same names in form Char.
const CharFormSpec &CharForms::char272x480Spec()
{
    // With two pages the digits are at index 1, but at index 2 in form Char; the object name
    // page_3 is the same in both. The height is nearly used up: 456 less margins of 8, an entry
    // line of 31 and a spacing of 1 leaves 416, and the lowest capital keys end at 370 + 45 = 415.
    // The input mask flag makes retranslateUi set an empty mask, which to QLineEdit means no mask.
    static const CharFormSpec spec{
        "InputPanelForm_Char_272_480", // name
        {248, 456}, // size
        {9999, 9999}, // maximumSize
        false, // fixedPolicy
        "DejaVu Sans", // fontFamily
        12, // pointSize
        0, // partPointSize
        1, // layoutSpacing
        "horizontalLayout_top", // topRowName
        1, // entryStretch
        {0, 31}, // entryMinimumSize
        {500, 31}, // entryMaximumSize
        0, // labelMinimumHeight
        true, // styleSheetOnStack
        0, // stackStretch
        true, // entryInputMask
        {{"page_2", false, capitalPage}, {"page_3", false, digitPage}}, // pages
    };
    return spec;
}

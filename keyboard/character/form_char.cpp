// Form Char: the character keyboard of small landscape panels (480 × 272):
// pages of capital letters, small letters and digits, each with a page key
// labelled with the page it leads to.
#include "charforms.h"

#include <QWidget>

namespace {

// Each row gives object name, label, key value, place on the page, minimum size and maximum size.
// Label and value differ on two keys: panelButton_44 shows abc but stands for ALT, and
// panelButton_45, the space key, has no label and the value "& ". The eight columns are 55 apart
// (45 wide and a gap of 10), and the last one, at 395, holds DEL, ESC, CLR and ENT. Rows are 50
// apart except the bottom one, which lies at 160 and not at 156.
const QVector<KeySpec> capitalPage = {
    {"panelButton_24", "A", "A", {10, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_25", "B", "B", {65, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_29", "C", "C", {120, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_28", "D", "D", {175, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_26", "E", "E", {230, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_30", "F", "F", {285, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_31", "G", "G", {340, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_46", "DEL", "DEL", {395, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_32", "H", "H", {10, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_33", "I", "I", {65, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_34", "J", "J", {120, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_35", "K", "K", {175, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_36", "L", "L", {230, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_37", "M", "M", {285, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_43", "N", "N", {340, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_38", "ESC", "ESC", {395, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_39", "O", "O", {10, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_40", "P", "P", {65, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_121", "Q", "Q", {120, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_123", "R", "R", {175, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_120", "S", "S", {230, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_85", "T", "T", {285, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_126", "U", "U", {340, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_41", "CLR", "CLR", {395, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_44", "abc", "ALT", {10, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_124", "V", "V", {65, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_125", "W", "W", {120, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_122", "X", "X", {175, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_91", "Y", "Y", {230, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_127", "Z", "Z", {285, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_45", "", "& ", {340, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_47", "ENT", "ENT", {395, 160, 45, 45}, {45, 45}, {45, 45}},
};

// Uses the same 32 places as the capital page, so a change between the two leaves each letter and
// command key where it was. The object names have to differ all the same, because key() searches
// the whole form and returns the first match: A is panelButton_24, a is panelButton_62. The page
// key shows 123 here but again has the value ALT, so the value alone does not tell which page
// comes next.
const QVector<KeySpec> smallPage = {
    {"panelButton_62", "a", "a", {10, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_61", "b", "b", {65, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_50", "c", "c", {120, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_56", "d", "d", {175, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_27", "e", "e", {230, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_42", "f", "f", {285, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_67", "g", "g", {340, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_63", "DEL", "DEL", {395, 6, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_48", "h", "h", {10, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_55", "i", "i", {65, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_64", "j", "j", {120, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_51", "k", "k", {175, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_58", "l", "l", {230, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_60", "m", "m", {285, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_66", "n", "n", {340, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_59", "ESC", "ESC", {395, 56, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_49", "o", "o", {10, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_52", "p", "p", {65, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_129", "q", "q", {120, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_131", "r", "r", {175, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_132", "s", "s", {230, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_86", "t", "t", {285, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_130", "u", "u", {340, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_65", "CLR", "CLR", {395, 106, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_54", "123", "ALT", {10, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_128", "v", "v", {65, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_134", "w", "w", {120, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_133", "x", "x", {175, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_92", "y", "y", {230, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_135", "z", "z", {285, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_53", "", "& ", {340, 160, 45, 45}, {45, 45}, {45, 45}},
    {"panelButton_57", "ENT", "ENT", {395, 160, 45, 45}, {45, 45}, {45, 45}},
};

const QVector<KeySpec> digitPage = {
    {"panelButton_0", "7", "7", {20, 10, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_1", "8", "8", {90, 10, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_2", "9", "9", {160, 10, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_15", "0", "0", {230, 10, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_9", "=", "=", {300, 10, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_22", "DEL", "DEL", {370, 10, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_5", "4", "4", {20, 60, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_6", "5", "5", {90, 60, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_7", "6", "6", {160, 60, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_8", "/", "/", {230, 60, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_19", "CLR", "CLR", {300, 60, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_23", "ENT", "ENT", {370, 60, 60, 95}, {60, 45}, {60, 95}},
    {"panelButton_10", "1", "1", {20, 110, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_11", "2", "2", {90, 110, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_12", "3", "3", {160, 110, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_13", "*", "*", {230, 110, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_14", "ESC", "ESC", {300, 110, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_20", "ABC", "ALT", {20, 160, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_16", "\u2022", ".", {90, 160, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_17", "\u2015", "-", {160, 160, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_18", "+", "+", {230, 160, 60, 45}, {60, 45}, {60, 45}},
    {"panelButton_21", "", "& ", {300, 160, 130, 45}, {130, 45}, {130, 45}},
};

} // namespace

// The spec is built on the first call and lasts until the program ends, as it must, because every
// CharKeyboardForm refers to it without a copy. That first call reads the three tables above, so
// it must not come from a static initialiser in another file, which may run before they are
// filled.
const CharFormSpec &CharForms::charSpec()
{
    // Initialised by position: the order must be that of CharFormSpec, and the names at the line
    // ends are not checked by the compiler. The heights fit together: 251 less margins of 4 + 4,
    // an entry line of 31 and a spacing of 1 leaves 211 for a page, whose lowest keys end at 160 +
    // 45 = 205. Equal minimum and maximum heights pin the entry line to 31. The page order sets
    // the stack index, so page_2 has index 0 and is the page shown first.
    static const CharFormSpec spec{
        "InputPanelForm_Char", // name
        {450, 251}, // size
        {9999, 9999}, // maximumSize
        false, // fixedPolicy
        "DejaVu Sans", // fontFamily
        11, // pointSize
        0, // partPointSize
        1, // layoutSpacing
        "horizontalLayout_top", // topRowName
        1, // entryStretch
        {0, 31}, // entryMinimumSize
        {QWIDGETSIZE_MAX, 31}, // entryMaximumSize
        0, // labelMinimumHeight
        true, // styleSheetOnStack
        0, // stackStretch
        false, // entryInputMask
        {{"page_2", false, capitalPage}, {"page", false, smallPage}, {"page_3", false, digitPage}}, // pages
    };
    return spec;
}

#include "k03keymatrix.h"

#include <Qt>

namespace {

// Pattern, row, column; columns 0 to 4 of rows 0 to 2 hold no key.
const int Matrix[K03KeyMatrix::Patterns][K03KeyMatrix::Rows][K03KeyMatrix::Columns] = {
    {{0, 0, 0, 0, 0, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_Backspace},
     {0, 0, 0, 0, 0, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_Delete},
     {0, 0, 0, 0, 0, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Escape},
     {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_Minus, Qt::Key_Down, Qt::Key_Period,
      Qt::Key_Return}},
    {{0, 0, 0, 0, 0, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_Backspace},
     {0, 0, 0, 0, 0, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_Delete},
     {0, 0, 0, 0, 0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_Escape},
     {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F, Qt::Key_0, Qt::Key_Period, Qt::Key_Return}},
    {{0, 0, 0, 0, 0, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_Backspace},
     {0, 0, 0, 0, 0, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_Delete},
     {0, 0, 0, 0, 0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_Escape},
     {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_Minus, Qt::Key_0, Qt::Key_Period,
      Qt::Key_Return}},
};

struct Place
{
    int linuxCode;
    int row;
    int column;
};

// The kernel's key codes of the keypad (KEY_7, KEY_8 ...).
const Place Places[] = {
    {8, 0, 5},  {9, 0, 6},  {10, 0, 7}, {14, 0, 8},  {5, 1, 5},  {6, 1, 6},  {7, 1, 7},
    {111, 1, 8}, {2, 2, 5}, {3, 2, 6},  {4, 2, 7},   {1, 2, 8},  {59, 3, 0}, {60, 3, 1},
    {61, 3, 2}, {62, 3, 3}, {63, 3, 4}, {12, 3, 5},  {11, 3, 6}, {52, 3, 7}, {28, 3, 8},
};

} // namespace

void K03KeyMatrix::setPattern(int pattern)
{
    if (pattern >= 0 && pattern < Patterns)
        m_pattern = pattern;
}

int K03KeyMatrix::getKeyValue(int row, int column) const
{
    if (row < 0 || row >= Rows || column < 0 || column >= Columns)
        return 0;
    return Matrix[m_pattern][row][column];
}

bool K03KeyMatrix::placeOf(int linuxCode, int *row, int *column)
{
    for (const Place &place : Places) {
        if (place.linuxCode == linuxCode) {
            *row = place.row;
            *column = place.column;
            return true;
        }
    }
    return false;
}

/*
 * Creates a numeric key as a plain push button owned by its parent.
 */
#include "numerickey.h"

#include <QPushButton>

QPushButton *createNumericKey(QWidget *parent)
{
    return new QPushButton(parent);
}

#ifndef NUMERICKEY_H
#define NUMERICKEY_H

class QPushButton;
class QWidget;

// Makes one key of a numeric keypad: the one place that knows the key class.
QPushButton *createNumericKey(QWidget *parent);

#endif // NUMERICKEY_H

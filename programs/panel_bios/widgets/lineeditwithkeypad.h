#ifndef LINEEDITWITHKEYPAD_H
#define LINEEDITWITHKEYPAD_H

#include "glossyeffects.h"

#include <QLineEdit>

// A bold line edit for numeric entries; the keypad opens for it through
// the application's input context, as for any line edit.
class LineEditWithKeyPad : public QLineEdit, public SpecialEffectsDrawingInterface
{
    Q_OBJECT

public:
    explicit LineEditWithKeyPad(QWidget *parent = nullptr);
    LineEditWithKeyPad(const QString &text, QWidget *parent = nullptr);

private:
    void init();
};

#endif // LINEEDITWITHKEYPAD_H

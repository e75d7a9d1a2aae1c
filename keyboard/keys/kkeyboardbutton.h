#ifndef KKEYBOARDBUTTON_H
#define KKEYBOARDBUTTON_H

#include "kcolorthemeqtwidget.h"

#include <QPushButton>

// A key of an on-screen keyboard. It takes its colours from the colour theme
// through a style sheet selected by its "objID" property, so a keyboard can
// be recoloured at run time; each press beeps the keyboard sound.
class KKeyboardButton : public QPushButton, public KColorThemeQtWidget
{
    Q_OBJECT

public:
    explicit KKeyboardButton(QWidget *parent = nullptr);
    ~KKeyboardButton() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

#endif // KKEYBOARDBUTTON_H

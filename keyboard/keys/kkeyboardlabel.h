#ifndef KKEYBOARDLABEL_H
#define KKEYBOARDLABEL_H

#include "kcolorthemeqtwidget.h"

#include <QLabel>

// A text field of an on-screen keyboard (the entry length, the range),
// coloured by the colour theme through a style sheet selected by its "objID"
// property.
class KKeyboardLabel : public QLabel, private KColorThemeQtWidget
{
    Q_OBJECT

public:
    explicit KKeyboardLabel(QWidget *parent = nullptr);
    ~KKeyboardLabel() override;

    using KColorThemeQtWidget::enableColorTheme;
    using KColorThemeQtWidget::colorTheme;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // KKEYBOARDLABEL_H

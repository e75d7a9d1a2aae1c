#ifndef MYINPUTPANEL_H
#define MYINPUTPANEL_H

#include "ui_myinputpanelform.h"

#include <QPointer>
#include <QWidget>

class QSignalMapper;

// The numeric keypad window: digits, a decimal point and backspace. Its keys
// never take the focus, so the edited field keeps it.
class MyInputPanel : public QWidget
{
    Q_OBJECT

public:
    MyInputPanel();

    QPushButton *key(QChar value) const;
    QPushButton *closeButton() const { return form.closeButton; }

signals:
    void characterGenerated(QChar character);

protected:
    bool event(QEvent *e) override;

private slots:
    void saveFocusWidget(QWidget *oldFocus, QWidget *newFocus);
    void buttonClicked(QWidget *w);

private:
    Ui_MyInputPanelForm form;
    QPointer<QWidget> lastFocusedWidget;
    QSignalMapper *signalMapper;
};

#endif // MYINPUTPANEL_H

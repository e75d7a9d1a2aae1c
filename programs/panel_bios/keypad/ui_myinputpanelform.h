#ifndef UI_MYINPUTPANELFORM_H
#define UI_MYINPUTPANELFORM_H

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// The keypad's form: four rows of three keys, and a Close button below.
// Each key carries the character it sends in its "buttonValue" property;
// "#" stands for backspace.
class Ui_MyInputPanelForm
{
public:
    QVBoxLayout *verticalLayout;
    QGridLayout *gridLayout;
    QPushButton *panelButton_1;
    QPushButton *panelButton_2;
    QPushButton *panelButton_3;
    QPushButton *panelButton_4;
    QPushButton *panelButton_5;
    QPushButton *panelButton_6;
    QPushButton *panelButton_7;
    QPushButton *panelButton_8;
    QPushButton *panelButton_9;
    QPushButton *panelButton_dot;
    QPushButton *panelButton_0;
    QPushButton *panelButton_hash;
    QHBoxLayout *horizontalLayout;
    QSpacerItem *horizontalSpacer;
    QPushButton *closeButton;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
    // The twelve keys, in reading order.
    QList<QPushButton *> keys() const;
};

#endif // UI_MYINPUTPANELFORM_H

#ifndef ALARMMANAGESCREENFORM_H
#define ALARMMANAGESCREENFORM_H

class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The form of the alarm management screen (510 x 425): a row of "Back"
// and the three page buttons, each page button carrying its page in the
// property "pageIndex", above the stacked pages.
class Ui_AlarmManageScreen
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *navigationLayout = nullptr;
    QSpacerItem *leadingSpacer = nullptr;
    QPushButton *btnBack = nullptr;
    QSpacerItem *middleSpacer = nullptr;
    QPushButton *btnAllAlarm = nullptr;
    QPushButton *btnHistory = nullptr;
    QPushButton *btnCurrentAlarm = nullptr;
    QStackedWidget *stackedWidget = nullptr;
};

#endif // ALARMMANAGESCREENFORM_H

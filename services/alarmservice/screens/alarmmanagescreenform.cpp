/*
 * Builds the widgets of the alarm screen on a given form: a row of navigation buttons above an
 * empty page stack. Each page button carries a number in its "pageIndex" property, from which the
 * form's shared slot learns what was asked for. The form must offer the slots btnBackClicked() and
 * btnSwitchPageClicked(), as they are looked up by name at run time.
 */
#include "alarmmanagescreenform.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariant>

void Ui_AlarmManageScreen::setupUi(QWidget *form)
{
    // A name the caller gave the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("AlarmManageScreen"));
    form->resize(510, 425);
    form->setContextMenuPolicy(Qt::NoContextMenu);
    form->setAutoFillBackground(true);

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    navigationLayout = new QHBoxLayout;
    navigationLayout->setObjectName(QStringLiteral("navigationLayout"));
    leadingSpacer = new QSpacerItem(75, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    navigationLayout->addItem(leadingSpacer);
    // The form is the parent of each button and deletes it. The height is at least 40, while the
    // width is left to the text.
    const auto newButton = [form](const char *name) {
        auto *button = new QPushButton(form);
        button->setObjectName(QLatin1String(name));
        button->setMinimumSize(0, 40);
        return button;
    };
    btnBack = newButton("btnBack");
    navigationLayout->addWidget(btnBack);
    middleSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    navigationLayout->addItem(middleSpacer);
    btnAllAlarm = newButton("btnAllAlarm");
    btnAllAlarm->setContextMenuPolicy(Qt::NoContextMenu);
    // The numbers 0, 1 and 2 must match the cases in btnSwitchPageClicked().
    btnAllAlarm->setProperty("pageIndex", 0);
    navigationLayout->addWidget(btnAllAlarm);
    btnHistory = newButton("btnHistory");
    btnHistory->setProperty("pageIndex", 1);
    navigationLayout->addWidget(btnHistory);
    btnCurrentAlarm = newButton("btnCurrentAlarm");
    btnCurrentAlarm->setProperty("pageIndex", 2);
    navigationLayout->addWidget(btnCurrentAlarm);
    verticalLayout->addLayout(navigationLayout);

    // Left without pages: the screen inserts its own at indexes 0 to 2, and a page added here
    // would shift them.
    stackedWidget = new QStackedWidget(form);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    verticalLayout->addWidget(stackedWidget);

    retranslateUi(form);
    // A misspelt slot name still compiles here and shows only as a warning at run time.
    QObject::connect(btnBack, SIGNAL(clicked()), form, SLOT(btnBackClicked()));
    for (QPushButton *page : {btnAllAlarm, btnHistory, btnCurrentAlarm})
        QObject::connect(page, SIGNAL(clicked()), form, SLOT(btnSwitchPageClicked()));
    // Connects only slots named after the pattern on_object_signal, so the two slots above are not
    // connected twice.
    QMetaObject::connectSlotsByName(form);
}

void Ui_AlarmManageScreen::retranslateUi(QWidget *form)
{
    // Needs the buttons to exist, hence the call late in setupUi(). It can be called again to
    // renew the texts, but it overwrites customized ones.
    form->setWindowTitle(QCoreApplication::translate("AlarmManageScreen", "Form"));
    btnBack->setText(QCoreApplication::translate("AlarmManageScreen", "Back"));
    btnAllAlarm->setText(QCoreApplication::translate("AlarmManageScreen", "All Alarms"));
    btnHistory->setText(QCoreApplication::translate("AlarmManageScreen", "History"));
    btnCurrentAlarm->setText(QCoreApplication::translate("AlarmManageScreen", "Current Alarm"));
}

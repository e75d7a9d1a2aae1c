/*
 * Assembles a small frameless window with a message and one button, in the words of the project
 * current at the time of the call. It starts no timer and does not show the window; both are left
 * to the caller.
 */
#include "confirmwidget.h"

#include "khost.h"
#include "securityservice.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QSpacerItem *spacer(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Minimum, QSizePolicy::Minimum);
}

} // namespace

// Returns a new window without a parent on each call, so the caller owns it.
QWidget *getConfirmWidget()
{
    SecurityService *words = SecurityService::instance(KHost::currentProject());
    auto *window = new QWidget(nullptr, Qt::Tool);
    window->setWindowFlags(Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("confirmWgt"));
    // The selector uses the object name set above, so the border applies to the window alone and
    // not to its label or button.
    window->setStyleSheet(QStringLiteral("QWidget#confirmWgt{border:5px groove rgb(112,146,190);}"));
    window->setWindowTitle(QCoreApplication::translate("SecurityService", "Confirm Action"));
    window->setMinimumSize(320, 150);
    window->setMaximumSize(320, 150);
    KHost::giveOwnBackground(window);

    auto *label = new QLabel(words->customizedWord(SECURITY_MESSAGE_8));
    label->setFont(QFont(QStringLiteral("unifont")));
    auto *button = new QPushButton(words->customizedWord(SECURITY_CONTINUE));
    button->setFont(QFont(QStringLiteral("unifont")));
    button->setMinimumHeight(30);
    button->setMaximumWidth(80);
    // Hides without deleting, so the same window can be shown again.
    QObject::connect(button, &QPushButton::clicked, window, &QWidget::hide);

    auto *text = new QHBoxLayout;
    text->addWidget(label);
    auto *buttons = new QHBoxLayout;
    // Equal spacers on both sides keep the button in the middle.
    buttons->addItem(spacer(120, 0));
    buttons->addWidget(button);
    buttons->addItem(spacer(120, 0));
    auto *layout = new QVBoxLayout(window);
    layout->addLayout(text);
    layout->addLayout(buttons);
    layout->addItem(spacer(0, 5));
    return window;
}

/*
 * Assembles a main widget and a narrow arrow button in one gapless row. Both constructors install
 * the layout first, because addOptionButton() adds the arrow through layout(). Only the
 * constructor taking an icon connects the main part to clicked(); a widget passed in keeps its own
 * signals.
 */
#include "koptionbutton.h"

#include "editordialogresources.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
QHBoxLayout *tightRow(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
}

KOptionButton::KOptionButton(QWidget *parent, const QIcon &icon)
    : QWidget(parent)
{
    QHBoxLayout *layout = tightRow(this);
    auto *button = new QPushButton(icon, QString(), this);
    button->setCheckable(true);
    connect(button, &QPushButton::clicked, this, &KOptionButton::clicked);
    m_main = button;
    layout->addWidget(m_main);
    addOptionButton();
}

KOptionButton::KOptionButton(QWidget *mainWidget, QWidget *parent)
    : QWidget(parent)
    , m_main(mainWidget)
{
    QHBoxLayout *layout = tightRow(this);
    layout->addWidget(m_main);
    addOptionButton();
}

void KOptionButton::addOptionButton()
{
    ensureEditorDialogResources();
    m_option = new QPushButton(QIcon(QStringLiteral(":/lib/widget/images/option_arrow.jpg")), QString(), this);
    m_option->setMinimumWidth(10);
    m_option->setMaximumWidth(10);
    connect(m_option, &QPushButton::clicked, this, &KOptionButton::optionClicked);
    layout()->addWidget(m_option);
}

// Hides the non-virtual QWidget::setEnabled(), so a call through a QWidget pointer skips this
// version.
void KOptionButton::setEnabled(bool enabled)
{
    m_main->setEnabled(enabled);
    m_option->setEnabled(enabled);
    QWidget::setEnabled(enabled);
}

#include "recipeeditdialog.h"

#include "buttonbuzzer.h"
#include "messageboxhook.h"
#include "reciperuntimeprocessor.h"
#include "recipeservice.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>
#include <QSpacerItem>

RecipeEditDialog::RecipeEditDialog(RecipeService *service, RecipeRuntimeProcessor *processor, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
    , m_processor(processor)
    , m_journal(service)
{
    setFont(QFont(QStringLiteral("unifont")));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    // The keypad's entries arrive from the thread of the recipe tags.
    if (processor)
        connect(processor, &RecipeRuntimeProcessor::recipeValueEntered, this,
                [this](int group, int recipe, int field, const QByteArray &before, const QByteArray &after) {
                    m_journal.valueEntered(group, recipe, field, before, after);
                });
}

// Closed without OK or Cancel: what the dialog changed is taken back,
// unless the recipe service is going down with the panel.
RecipeEditDialog::~RecipeEditDialog()
{
    if (!m_closed && m_service && !RecipeService::isDrop())
        m_journal.undo();
}

// Either way the selectors and controls of the changed groups show their
// recipes again: other parts of the panel saw the changes while they lasted.
void RecipeEditDialog::finish(bool keep)
{
    const QList<int> groups = m_journal.isEmpty() ? QList<int>() : m_journal.groups();
    if (keep)
        m_journal.keep();
    else if (!m_journal.undo())
        MessageBoxHook::information(this, tr("Recipe"), tr("Some changes could not be taken back."));
    m_closed = true;
    if (!groups.isEmpty())
        emit updateRecipeSelectorsAndObserverForAllRcpGrp(groups);
    emit closeWidget(this);
}

void RecipeEditDialog::beepOnPress(const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets)
        widget->installEventFilter(this);
}

bool RecipeEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        ButtonBuzzer::keyBeep();
    return QWidget::eventFilter(watched, event);
}

QPushButton *RecipeEditDialog::addButton(QBoxLayout *row, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    row->addWidget(button);
    return button;
}

QSpacerItem *RecipeEditDialog::rowSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

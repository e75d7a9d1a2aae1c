/*
 * Offers the registered actions as check boxes with parameter editors, and converts a KAction to
 * ticks and editor contents and back. KActionItemList does this work for both the dialog and the
 * embeddable widget, which add buttons and pass calls on to it. The registry has to be set before
 * a list is built, since the constructor reads it once. After that setKActiontoUi() fills the
 * controls, and getSetting() builds a new action from them whenever it is asked.
 */
#include "kactiondialog.h"

#include "macrodialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

// Null until setInstance() is called. A list built before then stays empty.
KActionServiceInterface *KActionServiceInterface::m_services = nullptr;

namespace {

// Every service item the editor writes is of this context.
const QString ItemContext = QStringLiteral("0");

// The editor's main window above `widget`, for the parameter editors.
QObject *mainWindowAbove(QWidget *widget)
{
    // The walk starts at the widget itself and compares the exact class name, so renaming that
    // window class, or deriving a class with its own Q_OBJECT from it, ends the match. A null
    // widget gives null.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qstrcmp(w->metaObject()->className(), "DockedMainWindow") == 0)
            return w;
    }
    return nullptr;
}

// KAction::isContainServiceItem only finds items keyed without a context,
// so it misses every item this editor writes: an action shown for editing
// would come back empty and be lost on OK. Items of the editor's context
// count as well.
bool holdsItem(const KAction &action, const QString &service, const QString &name, const QString &number)
{
    // The second test compares whole keys, so the four parts must stand in this order: service,
    // name, number, context.
    return action.isContainServiceItem(service, name, number)
           || action.containServiceItems().contains(QStringList{service, name, number, ItemContext});
}

QFrame *horizontalLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    return line;
}

// The owner is the parent of both buttons and the context of both connections, so the callbacks
// can't run after it is gone. The layout itself has no parent until the caller adds it to another.
QHBoxLayout *okCancel(QWidget *owner, const std::function<void()> &ok, const std::function<void()> &cancel)
{
    auto *buttons = new QHBoxLayout;
    auto *okButton = new QPushButton(QStringLiteral("OK"), owner);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), owner);
    QObject::connect(okButton, &QPushButton::clicked, owner, ok);
    QObject::connect(cancelButton, &QPushButton::clicked, owner, cancel);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    return buttons;
}

} // namespace

KActionItemList::KActionItemList(QVBoxLayout *layout, QObject *context, Heading heading, QObject *parent)
    : QObject(parent)
{
    KActionServiceInterface *services = KActionServiceInterface::getInstance();
    // Without a registry there is nothing to offer.
    if (!services)
        return;
    // The layout must already be installed on a widget, as the constructors below do by creating
    // it with `this`; otherwise parentWidget() is null.
    QWidget *owner = layout->parentWidget();
    for (const QString &service : services->serviceNames()) {
        // A service without a registry entry is headed by its plain service name.
        const KActionServiceEntry *entry = heading == DisplayNameHeading ? services->serviceEntry(service) : nullptr;
        const QString title = heading == DisplayNameHeading ? (entry ? entry->displayName() : service) : service;
        layout->addWidget(new QLabel(QStringLiteral("<B>") + title + QStringLiteral("</B>"), owner));
        for (KActionWidgetInterface *item : services->actionItems(service)) {
            auto *box = new QCheckBox(item->actionName(), owner);
            box->setProperty("kaction", item->serviceName() + QLatin1Char(':') + item->actionName());
            layout->addWidget(box);
            QWidget *editor = item->createParameterEditor(context);
            if (editor) {
                editor->setParent(owner);
                layout->addWidget(editor);
                editor->setEnabled(false);
            }
            m_items.append(item);
            m_checkBoxes.append(box);
            // A null editor is appended too. Leaving it out would shift the later entries and pair
            // boxes with the wrong editors.
            m_editors.append(editor);
            // Connecting toggled() instead would make setKActiontoUi() emit actionChosen() as
            // well, because setChecked() fires that signal.
            connect(box, &QCheckBox::clicked, this, [this, box] { boxClicked(box); });
        }
    }
}

void KActionItemList::boxClicked(QCheckBox *box)
{
    const int index = m_checkBoxes.indexOf(box);
    // value() gives null for an action without an editor as well as for an index out of range, so
    // one test covers both.
    if (QWidget *editor = m_editors.value(index))
        editor->setEnabled(box->isChecked());
    emit actionChosen();
}

// The result comes from the ticked boxes, in display order, and not from m_shown. Parameters typed
// for an action that was unticked again stay in its disabled editor and are left out.
KAction KActionItemList::getSetting() const
{
    KAction action;
    for (int i = 0; i < m_items.size(); ++i) {
        if (!m_checkBoxes.at(i)->isChecked())
            continue;
        KActionWidgetInterface *item = m_items.at(i);
        QMap<QString, QVariant> parameters = item->readParameters(m_editors.at(i));
        action.addServiceItem(item->serviceName(), item->actionName(), item->itemNumber(), parameters, ItemContext);
    }
    return action;
}

void KActionItemList::setKActiontoUi(const KAction &action)
{
    qDebug() << "setKActiontoUi";
    m_shown = action;
    for (int i = 0; i < m_items.size(); ++i) {
        KActionWidgetInterface *item = m_items.at(i);
        const QString service = item->serviceName();
        const QString name = item->actionName();
        const QString number = item->itemNumber();
        if (!holdsItem(action, service, name, number))
            continue;
        // Set by the program: no click, so no actionChosen().
        m_checkBoxes.at(i)->setChecked(true);
        QWidget *editor = m_editors.at(i);
        if (editor)
            editor->setEnabled(true);
        // This runs for an action without an editor too, with a null pointer, just as getSetting()
        // calls readParameters(). Each item has to cope with that.
        item->loadParameters(editor, action.getServiceItem(service, name, number, ItemContext));
    }
}

KactionDialog::KactionDialog(QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    // The search for the main window begins at the dialog's parent, so a dialog created without
    // one passes a null context to the parameter editors.
    m_list = new KActionItemList(layout, mainWindowAbove(parentWidget()), KActionItemList::DisplayNameHeading, this);
    auto *macros = new QPushButton(QStringLiteral("MacroEditor"), this);
    connect(macros, &QPushButton::clicked, this, &KactionDialog::buttonClicked);
    layout->addWidget(macros);
    layout->addWidget(horizontalLine());
    layout->addLayout(okCancel(this, [this] { accept(); }, [this] { reject(); }));
}

KAction KactionDialog::getSetting() const
{
    return m_list->getSetting();
}

void KactionDialog::setKActiontoUi(const KAction &action)
{
    m_list->setKActiontoUi(action);
}

void KactionDialog::showEvent(QShowEvent *event)
{
    qDebug() << "showEvent";
    QDialog::showEvent(event);
}

void KactionDialog::buttonClicked()
{
    // The macros are edited for the project; nothing comes back into the action.
    auto *macros = new MacroDialog(this);
    // Stored before exec(), which blocks until the macro dialog closes, so macroDialog() can
    // return it in the meantime. The delete below sets the QPointer back to null by itself.
    m_macroDialog = macros;
    macros->exec();
    delete macros;
}

KactionWidget::KactionWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_list = new KActionItemList(layout, mainWindowAbove(parentWidget()), KActionItemList::ServiceNameHeading, this);
    connect(m_list, &KActionItemList::actionChosen, this, &KactionWidget::actionChosen);
    layout->addWidget(horizontalLine());
    // The buttons just emit signals: the widget neither closes itself nor hands out the action, so
    // the embedding window has to react and call getSetting().
    layout->addLayout(okCancel(this, [this] { emit accepted(); }, [this] { emit rejected(); }));
}

KactionWidget::KactionWidget(QObject *context, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_list = new KActionItemList(layout, context, KActionItemList::ServiceNameHeading, this);
    connect(m_list, &KActionItemList::actionChosen, this, &KactionWidget::actionChosen);
}

KAction KactionWidget::getSetting() const
{
    return m_list->getSetting();
}

void KactionWidget::setKActiontoUi(const KAction &action)
{
    m_list->setKActiontoUi(action);
}

#include "kcontainerextensions.h"

#include "kdialog.h"
#include "kgroupbox.h"
#include "kpanel.h"
#include "ktab.h"

#include <QDebug>

namespace {

bool isContainerInterface(const QString &iid)
{
    return iid == QLatin1String(Q_TYPEID(QDesignerContainerExtension));
}

// The extension for `object` when it is a `Container` and the container
// interface is asked for.
template<typename Extension, typename Container>
QObject *extensionFor(QObject *object, const QString &iid, QObject *parent)
{
    auto *container = qobject_cast<Container *>(object);
    return container && isContainerInterface(iid) ? new Extension(container, parent) : nullptr;
}

} // namespace

KSinglePageContainerExtension::KSinglePageContainerExtension(QObject *parent)
    : QObject(parent)
{
}

QWidget *KSinglePageContainerExtension::widget(int index) const
{
    return index < 0 ? nullptr : page();
}

void KSinglePageContainerExtension::addWidget(QWidget *)
{
    qDebug() << "addWidget";
}

void KSinglePageContainerExtension::insertWidget(int, QWidget *widget)
{
    addWidget(widget);
}

void KSinglePageContainerExtension::remove(int)
{
    qDebug() << "remove";
}

KDialogContainerExtension::KDialogContainerExtension(KDialog *dialog, QObject *parent)
    : KSinglePageContainerExtension(parent)
    , m_dialog(dialog)
{
}

QWidget *KDialogContainerExtension::page() const
{
    return m_dialog ? m_dialog->container() : nullptr;
}

KGroupBoxContainerExtension::KGroupBoxContainerExtension(KGroupBox *groupBox, QObject *parent)
    : KSinglePageContainerExtension(parent)
    , m_groupBox(groupBox)
{
}

QWidget *KGroupBoxContainerExtension::page() const
{
    return m_groupBox ? m_groupBox->container() : nullptr;
}

KPanelContainerExtension::KPanelContainerExtension(KPanel *panel, QObject *parent)
    : KSinglePageContainerExtension(parent)
    , m_panel(panel)
{
}

QWidget *KPanelContainerExtension::page() const
{
    return m_panel ? m_panel->container() : nullptr;
}

KTabContainerExtension::KTabContainerExtension(KTab *tab, QObject *parent)
    : QObject(parent)
    , m_tab(tab)
{
}

int KTabContainerExtension::count() const
{
    return m_tab ? m_tab->count() : 0;
}

QWidget *KTabContainerExtension::widget(int index) const
{
    return m_tab ? m_tab->widget(index) : nullptr;
}

int KTabContainerExtension::currentIndex() const
{
    return m_tab ? m_tab->currentIndex() : -1;
}

void KTabContainerExtension::setCurrentIndex(int index)
{
    if (m_tab)
        m_tab->setCurrentIndex(index);
}

void KTabContainerExtension::addWidget(QWidget *widget)
{
    if (m_tab)
        m_tab->addPage(widget);
}

void KTabContainerExtension::insertWidget(int index, QWidget *widget)
{
    if (m_tab)
        m_tab->insertPage(index, widget);
}

void KTabContainerExtension::remove(int index)
{
    if (m_tab)
        m_tab->removePage(index);
}

QObject *KDialogExtensionFactory::createExtension(QObject *object, const QString &iid, QObject *parent) const
{
    return extensionFor<KDialogContainerExtension, KDialog>(object, iid, parent);
}

QObject *KGroupBoxExtensionFactory::createExtension(QObject *object, const QString &iid, QObject *parent) const
{
    return extensionFor<KGroupBoxContainerExtension, KGroupBox>(object, iid, parent);
}

QObject *KPanelExtensionFactory::createExtension(QObject *object, const QString &iid, QObject *parent) const
{
    return extensionFor<KPanelContainerExtension, KPanel>(object, iid, parent);
}

QObject *KTabExtensionFactory::createExtension(QObject *object, const QString &iid, QObject *parent) const
{
    return extensionFor<KTabContainerExtension, KTab>(object, iid, parent);
}

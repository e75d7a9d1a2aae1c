/*
 * Answers the form editor's questions about pages by passing them to the container served. The
 * single-page kind finds its page through page() and changes nothing on add or remove, while the
 * tab kind forwards each call to its tab container.
 */
#include "kcontainerextensions.h"

#include "kdialog.h"
#include "kgroupbox.h"
#include "kpanel.h"
#include "ktab.h"

#include <QDebug>

KSinglePageContainerExtension::KSinglePageContainerExtension(QObject *parent)
    : QObject(parent)
{
}

QWidget *KSinglePageContainerExtension::widget(int index) const
{
    // There is one page, so each index from 0 up names it; only a negative index gives null.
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

KTabContainerExtension::KTabContainerExtension(KTab *tab, QObject *parent)
    : QObject(parent)
    , m_tab(tab)
{
}

int KTabContainerExtension::count() const
{
    // The QPointer turns null when the tab container is deleted, so an extension that outlives it
    // reports no pages.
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

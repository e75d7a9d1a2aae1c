#ifndef KCONTAINEREXTENSIONS_H
#define KCONTAINEREXTENSIONS_H

#include <QDesignerContainerExtension>
#include <QExtensionFactory>
#include <QPointer>

class KDialog;
class KGroupBox;
class KPanel;
class KTab;
class QExtensionManager;

// How the form editor sees the containers: the tab container with its
// pages, and the dialog, the group box and the panel each as a container
// of exactly one page that the editor can neither add to nor remove from.

// The one page of a single-page container; adding and removing only say so.
class KSinglePageContainerExtension : public QObject, public QDesignerContainerExtension
{
    Q_OBJECT
    Q_INTERFACES(QDesignerContainerExtension)

public:
    // No page before the editor adds one (a dialog made without its form
    // text): the form writer must not be handed a null page.
    int count() const override { return page() ? 1 : 0; }
    QWidget *widget(int index) const override;
    int currentIndex() const override { return 0; }
    void setCurrentIndex(int) override {}
    void addWidget(QWidget *widget) override;
    void insertWidget(int index, QWidget *widget) override;
    void remove(int index) override;

protected:
    explicit KSinglePageContainerExtension(QObject *parent);
    // The page of the served container.
    virtual QWidget *page() const = 0;
};

// The single-page extension of a `Container` (KDialog, KGroupBox, KPanel):
// its page is the container's container().
template<typename Container>
class KSinglePageExtensionOf : public KSinglePageContainerExtension
{
public:
    KSinglePageExtensionOf(Container *container, QObject *parent)
        : KSinglePageContainerExtension(parent)
        , m_container(container)
    {
    }

protected:
    QWidget *page() const override { return m_container ? m_container->container() : nullptr; }

private:
    QPointer<Container> m_container;
};

using KDialogContainerExtension = KSinglePageExtensionOf<KDialog>;
using KGroupBoxContainerExtension = KSinglePageExtensionOf<KGroupBox>;
using KPanelContainerExtension = KSinglePageExtensionOf<KPanel>;

// The tab container's pages, passed through to the container.
class KTabContainerExtension : public QObject, public QDesignerContainerExtension
{
    Q_OBJECT
    Q_INTERFACES(QDesignerContainerExtension)

public:
    KTabContainerExtension(KTab *tab, QObject *parent);

    int count() const override;
    QWidget *widget(int index) const override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;
    void addWidget(QWidget *widget) override;
    void insertWidget(int index, QWidget *widget) override;
    void remove(int index) override;

private:
    QPointer<KTab> m_tab;
};

// A container that is its own page (the panel, the group box) gets no
// extension: the form editor keeps its children as it does a frame's, while
// an extension naming the container as its own page sends the form writer
// round in circles.
template<typename Container>
bool hasSeparatePage(Container *container)
{
    return container->container() != container;
}

inline bool hasSeparatePage(KTab *)
{
    return true;
}

// Makes the `Extension` of a `Container`, and only for the container
// interface.
template<typename Extension, typename Container>
class KContainerExtensionFactory : public QExtensionFactory
{
public:
    explicit KContainerExtensionFactory(QExtensionManager *parent = nullptr) : QExtensionFactory(parent) {}

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override
    {
        auto *container = qobject_cast<Container *>(object);
        return container && hasSeparatePage(container) && iid == QLatin1String(Q_TYPEID(QDesignerContainerExtension))
                   ? new Extension(container, parent)
                   : nullptr;
    }
};

using KDialogExtensionFactory = KContainerExtensionFactory<KDialogContainerExtension, KDialog>;
using KGroupBoxExtensionFactory = KContainerExtensionFactory<KGroupBoxContainerExtension, KGroupBox>;
using KPanelExtensionFactory = KContainerExtensionFactory<KPanelContainerExtension, KPanel>;
using KTabExtensionFactory = KContainerExtensionFactory<KTabContainerExtension, KTab>;

#endif // KCONTAINEREXTENSIONS_H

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
    int count() const override { return 1; }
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

class KDialogContainerExtension : public KSinglePageContainerExtension
{
    Q_OBJECT

public:
    KDialogContainerExtension(KDialog *dialog, QObject *parent);

protected:
    QWidget *page() const override;

private:
    QPointer<KDialog> m_dialog;
};

class KGroupBoxContainerExtension : public KSinglePageContainerExtension
{
    Q_OBJECT

public:
    KGroupBoxContainerExtension(KGroupBox *groupBox, QObject *parent);

protected:
    QWidget *page() const override;

private:
    QPointer<KGroupBox> m_groupBox;
};

class KPanelContainerExtension : public KSinglePageContainerExtension
{
    Q_OBJECT

public:
    KPanelContainerExtension(KPanel *panel, QObject *parent);

protected:
    QWidget *page() const override;

private:
    QPointer<KPanel> m_panel;
};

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

// Each factory makes its extension for its own class and only for the
// container interface.
class KDialogExtensionFactory : public QExtensionFactory
{
    Q_OBJECT

public:
    explicit KDialogExtensionFactory(QExtensionManager *parent = nullptr) : QExtensionFactory(parent) {}

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};

class KGroupBoxExtensionFactory : public QExtensionFactory
{
    Q_OBJECT

public:
    explicit KGroupBoxExtensionFactory(QExtensionManager *parent = nullptr) : QExtensionFactory(parent) {}

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};

class KPanelExtensionFactory : public QExtensionFactory
{
    Q_OBJECT

public:
    explicit KPanelExtensionFactory(QExtensionManager *parent = nullptr) : QExtensionFactory(parent) {}

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};

class KTabExtensionFactory : public QExtensionFactory
{
    Q_OBJECT

public:
    explicit KTabExtensionFactory(QExtensionManager *parent = nullptr) : QExtensionFactory(parent) {}

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};

#endif // KCONTAINEREXTENSIONS_H

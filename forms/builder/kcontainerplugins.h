#ifndef KCONTAINERPLUGINS_H
#define KCONTAINERPLUGINS_H

#include <QObject>
#include <QPointer>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>

class QExtensionFactory;
class QExtensionManager;

// The built-in custom-widget plug-ins of the system's containers. Each
// creates its container through the widget class table, where the container
// library registers it, and gives the form editor the container's page
// extension that the library registers here.
class KContainerPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    using ExtensionFactoryMaker = std::function<QExtensionFactory *(QExtensionManager *manager)>;

    // How the editor sees the pages of a container class.
    static void registerExtensionFactory(const QString &className, ExtensionFactoryMaker maker);

    QString name() const override { return m_className; }
    QString group() const override { return QStringLiteral("Display Widgets [Examples]"); }
    QString toolTip() const override { return QString(); }
    QString whatsThis() const override { return QString(); }
    QString includeFile() const override { return m_className.toLower() + QStringLiteral(".h"); }
    QIcon icon() const override;
    bool isContainer() const override { return true; }
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override { return !m_extensionManagers.isEmpty(); }
    // Registers the container's page extension with the editor, once per
    // editor core: the editor's plug-ins are one instance for the process,
    // which may make more than one core.
    void initialize(QDesignerFormEditorInterface *core) override;
    // A new container comes with one plain page, added through addPage.
    QString domXml() const override;

protected:
    explicit KContainerPlugin(const QString &className, QObject *parent = nullptr);

private:
    QString m_className;
    QList<QPointer<QExtensionManager>> m_extensionManagers;
};

class KDialogPlugin : public KContainerPlugin
{
    Q_OBJECT
public:
    explicit KDialogPlugin(QObject *parent = nullptr) : KContainerPlugin(QStringLiteral("KDialog"), parent) {}
};

class KGroupBoxPlugin : public KContainerPlugin
{
    Q_OBJECT
public:
    explicit KGroupBoxPlugin(QObject *parent = nullptr) : KContainerPlugin(QStringLiteral("KGroupBox"), parent) {}
};

class KPanelPlugin : public KContainerPlugin
{
    Q_OBJECT
public:
    explicit KPanelPlugin(QObject *parent = nullptr) : KContainerPlugin(QStringLiteral("KPanel"), parent) {}
};

// The tab container's plug-in also keeps the editor's property view on the
// current page: a page change reselects the container, a title change marks
// the page's title changed.
class KTabPlugin : public KContainerPlugin
{
    Q_OBJECT
public:
    explicit KTabPlugin(QObject *parent = nullptr) : KContainerPlugin(QStringLiteral("KTab"), parent) {}

    QWidget *createWidget(QWidget *parent) override;

private slots:
    void currentIndexChanged(int index);
    void pageTitleChanged(const QString &title);
};

#endif // KCONTAINERPLUGINS_H

#ifndef KCONTAINERPLUGINS_H
#define KCONTAINERPLUGINS_H

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// The built-in custom-widget plug-ins of the system's containers. Each
// creates its container through the widget class table, where the container
// library registers it.
class KContainerPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    QString name() const override { return m_className; }
    QString group() const override { return QStringLiteral("Containers"); }
    QString toolTip() const override { return QString(); }
    QString whatsThis() const override { return QString(); }
    QString includeFile() const override { return m_className.toLower() + QStringLiteral(".h"); }
    QIcon icon() const override;
    bool isContainer() const override { return true; }
    QWidget *createWidget(QWidget *parent) override;

protected:
    explicit KContainerPlugin(const QString &className, QObject *parent = nullptr);

private:
    QString m_className;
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

class KTabPlugin : public KContainerPlugin
{
    Q_OBJECT
public:
    explicit KTabPlugin(QObject *parent = nullptr) : KContainerPlugin(QStringLiteral("KTab"), parent) {}
};

#endif // KCONTAINERPLUGINS_H

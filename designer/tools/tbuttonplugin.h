#ifndef TBUTTONPLUGIN_H
#define TBUTTONPLUGIN_H

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// The styled push button as a custom widget of the style editor, linked in
// as a static plug-in, so that its forms can hold one.
class TButtonPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    using QObject::QObject;

    QString name() const override { return QStringLiteral("TButton"); }
    QString group() const override { return QStringLiteral("Buttons"); }
    QString toolTip() const override { return QString(); }
    QString whatsThis() const override { return QString(); }
    QString includeFile() const override { return QStringLiteral("tbutton.h"); }
    QIcon icon() const override { return QIcon(); }
    bool isContainer() const override { return false; }
    QWidget *createWidget(QWidget *parent) override;
};

#endif // TBUTTONPLUGIN_H

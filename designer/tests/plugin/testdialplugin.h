/*
 * Describes one custom widget to Qt Designer, which loads the class as a plug-in and calls
 * createWidget() for the widget itself.
 */
#ifndef TESTDIALPLUGIN_H
#define TESTDIALPLUGIN_H

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// A plug-in library with one custom widget, "TestDial", for the tests of
// the editor's plug-in folders.
class TestDialPlugin : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    using QObject::QObject;

    // The class name Designer lists and asks for; the object behind it is a plain QDial.
    QString name() const override { return QStringLiteral("TestDial"); }
    QString group() const override { return QStringLiteral("Tests"); }
    QString toolTip() const override { return QString(); }
    QString whatsThis() const override { return QString(); }
    // Designer records this header in forms that use the widget.
    QString includeFile() const override { return QStringLiteral("testdial.h"); }
    QIcon icon() const override { return QIcon(); }
    // Keeps Designer from placing other widgets inside the dial.
    bool isContainer() const override { return false; }
    QWidget *createWidget(QWidget *parent) override;
};

#endif // TESTDIALPLUGIN_H

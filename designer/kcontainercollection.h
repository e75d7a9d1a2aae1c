#ifndef KCONTAINERCOLLECTION_H
#define KCONTAINERCOLLECTION_H

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

// The system's four containers (KDialog, KGroupBox, KPanel, KTab) as one
// custom-widget collection, linked into the editor as a static plug-in, so
// that Qt Designer's plug-in manager registers them once, beside the
// plug-ins it finds in the plug-in folders.
class KContainerCollection : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit KContainerCollection(QObject *parent = nullptr);

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return m_widgets; }

private:
    QList<QDesignerCustomWidgetInterface *> m_widgets;
};

#endif // KCONTAINERCOLLECTION_H

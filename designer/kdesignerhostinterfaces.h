#ifndef KDESIGNERHOSTINTERFACES_H
#define KDESIGNERHOSTINTERFACES_H

#include <QObject>
#include <QString>
#include <QWidget>

// The parts of the editor that hosts the form editor core and that the core
// keeps references to. The host implements them; the designer side only
// stores them, and tells the property editor what changed.

// The editor's screen list.
class ScreenManagerInterface : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A palette of ready-made widgets; the host has the system's and the user's.
class WidgetLibraryInterface : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// The editor of the system's own widget settings, beside Qt's property editor.
class KPropertyEditorInterface : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A property of `object` was set, reset or restored by an undo command.
    virtual void objectPropertyChanged(QObject *object, QString propertyName) = 0;
    // The widget that the active form selects now, null for none.
    virtual void setSelectedWidget(QWidget *widget) = 0;
};

#endif // KDESIGNERHOSTINTERFACES_H

#ifndef SYSTEMKINDFORMS_H
#define SYSTEMKINDFORMS_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QIODevice;
class QObject;

// Qt's form builder knows neither the system's form format details nor its
// property kinds; forms pass through it in both directions with the kinds
// taken out and put back by object name.

// A property of one of the system's own kinds, taken out of a form for
// Qt's builder, whose reader does not know these kinds.
struct HeldProperty
{
    QString objectName;
    QByteArray name;
    QVariant value;
};

// A form read with this system's document classes and written again
// without the system's property kinds, which are held aside by the name of
// the object they belong to.
struct PreparedForm
{
    bool ok = false;
    QString errorMessage;
    QByteArray document;
    QVector<HeldProperty> held;
    // The base class each custom widget class of the form declares.
    QHash<QString, QString> baseClasses;
};

// The layout classes a form may build: Qt's grid, box, stacked and form layouts.
bool isBuildableLayoutClass(const QString &className);

// Reads the form and takes the system's kinds out. A layout of any other
// class goes, with Qt's builder's warning (Qt's builder builds none of it
// either, but crashes on one that lays out a plain widget); the widgets it
// lays out stay as children of its widget, those in a layout of a layout
// go with it.
PreparedForm prepareForm(QIODevice &device);

// Sets each held property on the object of its name: `root` or the first
// of its descendants so named.
void setHeldProperties(QObject *root, const QVector<HeldProperty> &held);

// Writes the document that Qt's builder or editor saved from `root` again
// with this system's document classes, adding to each named widget, layout
// and action the properties of the system's value types that Qt cannot
// write, and to each custom widget entry without a page-adding method the
// one `addPageMethods` gives for its class (without it a builder leaves the
// container's pages out). False, with `errorMessage` set, when Qt's document
// cannot be read.
bool finishSavedForm(const QByteArray &qtDocument, QObject *root, QIODevice &device, QString *errorMessage,
                     const QHash<QString, QString> &addPageMethods = {});

#endif // SYSTEMKINDFORMS_H

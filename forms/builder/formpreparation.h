#ifndef FORMPREPARATION_H
#define FORMPREPARATION_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QIODevice;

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

PreparedForm prepareForm(QIODevice &device);

#endif // FORMPREPARATION_H

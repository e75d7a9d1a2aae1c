#ifndef DATAACTIONDESCRIPTION_H
#define DATAACTIONDESCRIPTION_H

#include "processinstance.h"

#include <QObject>
#include <QString>

// The translated labels of the tag-access action parameters, for the
// editor's action dialogs. The runtime never creates it; it only drops it.
class DataActionDescription : public QObject, public ProcessInstance<DataActionDescription>
{
    Q_OBJECT

public:
    const QString setValue;
    const QString addValue;
    const QString valueLimit;
    const QString tag;
    const QString hideInput;
    const QString maxRange;
    const QString minRange;
    const QString baseSystem;
    const QString keyboardColor;
    const QString decimalPlaces;

private:
    friend class ProcessInstance<DataActionDescription>;

    DataActionDescription();
};

#endif // DATAACTIONDESCRIPTION_H

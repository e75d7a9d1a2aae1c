#ifndef KTRACEPADACTIONPROCESSOR_H
#define KTRACEPADACTIONPROCESSOR_H

#include "actiontextsprocessor.h"

#include <QObject>

// The actions of buttons that move the focused point of a trace pad of the
// current main screen page, named by its object name ("Objectname"), left
// or right by "StepSize" steps; a step that is not positive moves nothing.
// Without such a pad, or with such a step, the action is refused with the
// reason.
//
// GUI thread only; a process-wide singleton.
class KTracePadActionProcessor : public ActionTextsProcessor
{
    Q_OBJECT

public:
    static KTracePadActionProcessor *instance();

    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorDescription() override;

private:
    KTracePadActionProcessor();

};

#endif // KTRACEPADACTIONPROCESSOR_H

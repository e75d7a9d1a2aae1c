#ifndef KTRACEPADACTIONPROCESSOR_H
#define KTRACEPADACTIONPROCESSOR_H

#include "actiontexts.h"
#include "kactionprocessor.h"

#include <QObject>

// The actions of buttons that move the focused point of a trace pad of the
// current main screen page, named by its object name ("Objectname"), left
// or right by "StepSize" steps; a step that is not positive moves nothing.
//
// GUI thread only; a process-wide singleton.
class KTracePadActionProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    static KTracePadActionProcessor *instance();

    // Appends every action name, also when they are listed already.
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;

    const ActionTexts &actionTexts() const { return m_texts; }

private:
    KTracePadActionProcessor();

    const ActionTexts m_texts;
};

#endif // KTRACEPADACTIONPROCESSOR_H

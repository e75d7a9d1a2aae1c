/*
 * Moves the focused point of a trace pad when a button asks for it. process finds the pad, checks
 * the step and then calls the pad's slot for the direction, so a refused action leaves the pad
 * untouched.
 */
#include "ktracepadactionprocessor.h"

#include "ktracepad.h"
#include "screenpages.h"

#include <QWidget>

namespace {

constexpr char Context[] = "KTracePadActionProcessor";

} // namespace

KTracePadActionProcessor *KTracePadActionProcessor::instance()
{
    static KTracePadActionProcessor *processor = new KTracePadActionProcessor;
    return processor;
}

KTracePadActionProcessor::KTracePadActionProcessor()
    : ActionTextsProcessor(ActionTexts(Context, {
          {"TracePad_Focus_MoveRight", QT_TRANSLATE_NOOP("KTracePadActionProcessor", "Move Point Right"),
           QT_TRANSLATE_NOOP("KTracePadActionProcessor", "TracePad Move Point Right in Focus Region")},
          {"TracePad_Focus_MoveLeft", QT_TRANSLATE_NOOP("KTracePadActionProcessor", "Move Point Left"),
           QT_TRANSLATE_NOOP("KTracePadActionProcessor", "TracePad Move Point Left in Focus Region")},
      }), Listing::EveryName)
{
}

QString KTracePadActionProcessor::kActionProcessorDescription()
{
    return tr("TracePad Control");
}

void KTracePadActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    if (!beginAction(action))
        return;
    // Looks on the main page, not on the current one as the table actions do, so an open sub page
    // does not hide the pad.
    auto *pad = namedObject<KTracePad>(hmiGetCurrentMainScreenPage(), parameters, action, tr("trace pad"));
    if (!pad)
        return;
    // toInt() gives 0 for a missing or non-numeric value, so "abc" is refused just like 0 or -3,
    // and the message shows the text as it was given.
    const int step = parameters.value(QStringLiteral("StepSize")).toInt();
    if (step <= 0) {
        m_verdict.refuse(this, action,
                         tr("Trace pad %1: the step \"%2\" is not a positive number; nothing moves.")
                             .arg(pad->objectName(), parameters.value(QStringLiteral("StepSize")).toString()));
        return;
    }
    if (action == QLatin1String("TracePad_Focus_MoveRight"))
        pad->slotMRight(step);
    else
        pad->slotMLeft(step);
}

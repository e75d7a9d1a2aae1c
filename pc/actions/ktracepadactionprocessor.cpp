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
    const QString name = parameters.value(QStringLiteral("Objectname")).toString();
    QWidget *page = hmiGetCurrentMainScreenPage();
    if (name.isEmpty() || !page)
        return;
    auto *pad = page->findChild<KTracePad *>(name);
    if (!pad)
        return;
    const int step = parameters.value(QStringLiteral("StepSize")).toInt();
    if (step <= 0)
        return;
    if (action == QLatin1String("TracePad_Focus_MoveRight"))
        pad->slotMRight(step);
    else if (action == QLatin1String("TracePad_Focus_MoveLeft"))
        pad->slotMLeft(step);
}

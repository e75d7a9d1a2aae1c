// The compiled files of the optional services, as the host reads them at
// start: each through its service's own reader into a fresh service, and
// the data-log groups taken into the runtime on a FRAM in memory, as the
// host goes on with a file it could read. Input: which file, then its bytes.
#include "alarmdefinitionfile.h"
#include "alarmservice.h"
#include "animationprojectfile.h"
#include "animationservice.h"
#include "compiledservicefile.h"
#include "dataloggergroup.h"
#include "dataloggerprojectfile.h"
#include "dataloggerservice.h"
#include "dataloggertrigger.h"
#include "dataloggertriggerfile.h"
#include "fuzzinput.h"
#include "kglobalpath.h"
#include "memoryfram.h"
#include "restapisetting.h"
#include "restapisettingfile.h"
#include "scheduleprojectfile.h"
#include "triggerprojectfile.h"
#include "triggerscopetable.h"
#include "triggerservice.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The order fixes which input byte selects which file, so a kind inserted or moved gives saved
// inputs another meaning. KindCount must stay last, as it is the divisor for that byte.
enum Kind { RestApi, DataLogger, DataLoggerTriggers, Schedules, Triggers, Alarms, Animations, KindCount };

// Has to name the very file that the matching case of read() opens, because most of the readers
// there are given no path.
QString pathOf(Kind kind)
{
    switch (kind) {
    case RestApi: return RestApiSettingFile::filePath();
    case DataLogger: return DataLoggerProjectFile::filePath();
    case DataLoggerTriggers: return DataLoggerTriggerFile::filePath();
    case Schedules: return ScheduleProjectFile::filePath();
    case Triggers: return CompiledServiceFile::path(TRIGGERS_FILE);
    case Alarms: return AlarmDefinitionFile::path();
    case Animations: return CompiledServiceFile::path(ANIMATIONS_FILE);
    case KindCount: break;
    }
    return QString();
}

// What the readers return is mostly dropped, since a refused file is an ordinary outcome here.
// Each case builds its own objects, so nothing read into them lasts until the next input.
void read(Kind kind)
{
    QString error;
    switch (kind) {
    case RestApi: {
        RestApiSetting setting;
        RestApiSettingFile::read(RestApiSettingFile::filePath(), setting, &error);
        break;
    }
    case DataLogger: {
        // Declared before the service so that it is destroyed after it.
        MemoryFram fram;
        DataLoggerService service;
        if (DataLoggerProjectFile::read(service, &error)) {
            service.initRuntimeData({});
            // Comes before the removal below, so that the groups' files are not deleted while work
            // on them is pending.
            service.waitForWork();
            for (int g = 0; g < service.groupCount(); ++g)
                QFile::remove(service.getGroup(g)->fileName());
        }
        break;
    }
    case DataLoggerTriggers: {
        DataLoggerTrigger trigger;
        DataLoggerTriggerFile::read(trigger, &error);
        break;
    }
    case Schedules: {
        QList<ScheduleItem> items;
        ScheduleProjectFile::read(items, &error);
        break;
    }
    case Triggers: {
        TriggerService service;
        TriggerScopeTable scope;
        TriggerProjectFile::read(service, scope, &error);
        break;
    }
    case Alarms: {
        AlarmService service;
        AlarmDefinitionFile::load(service, &error);
        break;
    }
    case Animations: {
        AnimationService service;
        AnimationProjectFile::read(service, &error);
        break;
    }
    // Listed instead of a default, which lets the compiler warn when a new kind has no case.
    case KindCount: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Has to come first: qApp is null until an application object exists.
    ensureFuzzApplication();
    fuzzApplicationDir(QStringLiteral("compile"));
    qApp->setProperty("wxr_env", true);

    FuzzInput input(data, size);
    // With seven kinds, a first byte of 9 gives 9 % 7 = 2, DataLoggerTriggers.
    const Kind kind = Kind(input.takeByte() % KindCount);
    const QString path = pathOf(kind);
    writeFuzzFile(path, input.rest());
    read(kind);
    // Keeps one input's file from being found by a later run.
    QFile::remove(path);
    return 0;
}

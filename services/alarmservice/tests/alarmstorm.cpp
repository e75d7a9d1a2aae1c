// Raises and clears one alarm without end, as fast as it can, in the
// application folder given: the program that the history test kills in the
// middle of a storm. Its clock goes on a second after the newest record, one
// second per event. Prints "storming" once the history is loaded.
#include "alarmitem.h"
#include "alarmservice.h"
#include "apppaths.h"
#include "clock.h"
#include "platform.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppPaths::setApplicationDir(QString::fromLocal8Bit(argv[1]));
    Platform::getInstance()->setPanelKind(4);
    SteppedClock clock(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 59)));
    AlarmService service;
    service.settingHistorySaveOptions(true, AlarmService::Local);
    AlarmItem alarm;
    alarm.setAutoClose(true);
    service.addAlarmItem(alarm);
    service.initRuntime();
    const QList<AlarmHistoryItem> loaded = service.historyLog()->items();
    if (!loaded.isEmpty())
        clock.setWallTime(loaded.first().rawDateTime());
    std::printf("storming\n");
    std::fflush(stdout);
    AlarmItem *live = service.pItemAt(0);
    for (bool on = true;; on = !on) {
        clock.advance(1000);
        live->bitupdate(nullptr, QString(), on);
    }
}

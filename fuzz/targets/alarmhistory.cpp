// The alarm history as a panel finds it at start: the 12-byte information
// file and the record file, loaded by the history and then exported, as
// an operator's backup reads them. Input: the information file's 12
// bytes, then the record file.
#include "alarmhistory.h"
#include "fuzzinput.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    const QDir appDir = fuzzApplicationDir(QStringLiteral("compile"));

    FuzzInput input(data, size);
    const QDir compile(appDir.filePath(QStringLiteral("compile")));
    writeFuzzFile(compile.filePath(QStringLiteral(ALARM_HISTORY_INFO_FILENAME)), input.take(12));
    writeFuzzFile(compile.filePath(QStringLiteral(ALARM_HISTORY_FILENAME)), input.rest());

    AlarmHistory history;
    history.initRuntime();
    for (const AlarmHistoryItem &item : history.items())
        item.dateTime();
    history.exportNewstDataToFile(3, appDir.filePath(QStringLiteral("newest.txt")));
    if (!history.items().isEmpty())
        history.deleteItem(0);
    return 0;
}

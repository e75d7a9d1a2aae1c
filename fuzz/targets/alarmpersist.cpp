// The alarm persist file as a panel finds it at start: every record read
// whole, each one by its index, and looked up as the service matches the
// records to its alarms. Input: the alarm count the service has, then the
// file's bytes.
#include "alarmpersistfile.h"
#include "fuzzinput.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    fuzzApplicationDir(QStringLiteral("compile"));

    FuzzInput input(data, size);
    const int alarms = input.takeByte() % 16;
    AlarmServiceFileFunctions files(alarms);
    writeFuzzFile(files.getAlarmPersistFilePath(), input.rest());
    const QList<AlarmPersistFileItem> records = files.readAllItems();
    AlarmPersistRecordFinder finder(records);
    for (int id = 0; id < alarms; ++id) {
        AlarmPersistFileItem record;
        files.getItem(id, record);
        finder.take(id, record.alarmKey);
    }
    files.writeAllItems(records);
    return 0;
}

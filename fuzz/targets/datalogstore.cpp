// A data logger's stored state as a panel finds it at start: the logger's
// FRAM head and record areas and a group's ring file, taken in by the
// service as the host starts it, then read by the record queries, added
// to by one record and moved on the worker pool. Input: the group's
// elements (a bit per tag), its ring size, the 152 head bytes, the ring
// file's length (two bytes) and bytes, then the FRAM record areas.
#include "controllertesting.h"
#include "dataloggerframregion.h"
#include "dataloggergroup.h"
#include "dataloggerservice.h"
#include "dataloggertesting.h"
#include "fuzzinput.h"
#include "i18nstring.h"
#include "memoryfram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cstdio>
#include <cstring>

namespace {

// Tags of 2, 4, 6 and 4 bytes (16-bit, 32-bit, text, float).
const int TagCount = 4;

QJsonObject description()
{
    const auto tag = [](int id, int type, const char *address, int scale) {
        return QJsonObject{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", 2}, {"type", type},
                           {"address", address}, {"scale", scale}};
    };
    const QJsonArray tags{tag(1, 4, "HR1", 1), tag(2, 5, "HR2", 1), tag(3, 8, "HR10", 6), tag(4, 7, "HR20", 1)};
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"driver", "none"}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"tags", tags}};
}

void store(QByteArray &into, quint32 at, const QByteArray &bytes)
{
    std::memcpy(into.data() + at, bytes.constData(), size_t(qMin<qint64>(bytes.size(), into.size() - at)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static ControllerProject project(description(), {});
    if (!project.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(project.error()));
        __builtin_trap();
    }
    qApp->setProperty("wxr_env", true);

    FuzzInput input(data, size);
    const int elements = input.takeByte();
    const int ringSize = 1 + input.takeByte() % 64;
    MemoryFram fram;
    store(fram.bytes, DataLoggerFramRegion::HeadAddress, input.take(DataLoggerFramRegion::HeadSize));
    const QByteArray ring = input.take(input.takeWord());
    store(fram.bytes, DataLoggerFramRegion::AreaAddress, input.rest());

    DataLoggerGroup settings;
    settings.setId(1);
    settings.setLogName(QStringLiteral("Fuzzed"));
    settings.setMaxRecords(ringSize);
    for (int tag = 1; tag <= TagCount; ++tag) {
        if (elements & (1 << (tag - 1)))
            settings.addElements(I18nString(QStringLiteral("e%1").arg(tag)), tag);
    }
    DataLoggerService service;
    service.addLogGroug(settings);
    {
        QFile file(service.getGroup(0)->fileName());
        QFileInfo(file).dir().mkpath(QStringLiteral("."));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ring) != ring.size())
            __builtin_trap();
    }
    service.initRuntimeData({});

    const int records = service.numLogRecords(0);
    for (int i = 0; i < qMin(records, 64); ++i)
        service.getElementVariantData(0, service.getRecordDataByIndex(0, i));
    QList<QByteArray> all;
    service.getAllLog(0, all);
    service.getFirstLogTime(0);
    service.getLastLogTime(0);
    int count = 4;
    QList<QByteArray> after;
    service.getDataAfterTime(0, QDateTime::fromSecsSinceEpoch(0x1000), count, after);

    DataLoggerTesting::FakeValueBuffer buffer;
    service.trigger(0, false);
    service.FRAM2File(0, service.numLogRecordsInFRAM(0));
    service.waitForWork();
    QFile::remove(service.getGroup(0)->fileName());
    return 0;
}

// The names of the data kept across a project download, as a project's
// database brings them: the row FUNCTION = 0 of DOWNLOADINGSETTING read by
// the reserve data service. Input: the row's DATA.
#include "fuzzinput.h"
#include "reservedataservice.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static QSqlDatabase db = [] {
        QSqlDatabase made = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz_reserve"));
        made.setDatabaseName(QStringLiteral(":memory:"));
        if (!made.open()
            || !QSqlQuery(made).exec(
                QStringLiteral("CREATE TABLE DOWNLOADINGSETTING(FUNCTION INTEGER, DATA BLOB, PRIMARY KEY(FUNCTION));")))
            __builtin_trap();
        return made;
    }();
    QSqlQuery row(db);
    row.prepare(QStringLiteral("REPLACE INTO DOWNLOADINGSETTING (FUNCTION, DATA) VALUES (0, :DATA)"));
    row.bindValue(QStringLiteral(":DATA"), QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (!row.exec())
        __builtin_trap();

    ReserveDataService service;
    service.setDatabase(db);
    QMap<QString, QPair<QString, bool>> settings;
    service.loadSetting(settings);
    service.getReserveList();
    return 0;
}

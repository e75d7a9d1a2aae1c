/*
 * Clears the internal memory's two stores, FRAM and file, when a new project arrives and the data
 * is not kept; it moves no folder and does not call the base class.
 */
#include "internalmemoryreservedataclient.h"

#include "apppaths.h"
#include "kglobalpath.h"
#include "pfram.h"

#include <QDir>
#include <QFile>
#include <QObject>

QString InternalMemoryReserveDataClient::settingWidgetDescription() const
{
    return QObject::tr("Non-volatile Internal Memory($)");
}

void InternalMemoryReserveDataClient::processRuntime(bool keep)
{
    if (keep)
        return;
    const QByteArray zeros(1024, '\0');
    if (PFram *fram = PFram::instance()) {
        // Four blocks of 1024 bytes start at 300, 1324, 2348 and 3372 and end at 4395. FramSize
        // must stay a multiple of the block size, or the last write would pass the end.
        for (int address = FramStart; address < FramStart + FramSize; address += zeros.size())
            fram->write(quint32(address), zeros.constData(), quint32(zeros.size()));
    }
    const QString folder = AppPaths::filePath(RESERVE_PATH + QStringLiteral("/InternalMemory"));
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("/fram_internal"));
}

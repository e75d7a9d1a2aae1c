#ifndef INTERNALMEMORYRESERVEDATACLIENT_H
#define INTERNALMEMORYRESERVEDATACLIENT_H

#include "reservedataclient.h"

// The non-volatile internal memory (the "$" words) as reserve data
// ("InternalMemory"). It lies outside the project, in the FRAM (bytes 300
// to 4395) and in "reserve/InternalMemory/fram_internal": kept, nothing
// happens; not kept, both are zeroed so that the new project starts from
// zero (the internal memory makes the file anew, zero-filled).
class InternalMemoryReserveDataClient : public ReserveDataClient
{
public:
    static constexpr int FramStart = 300;
    static constexpr int FramSize = 4096;

    QString name() const override { return QStringLiteral("InternalMemory"); }
    QString settingWidgetDescription() const override;
    int processRuntimeValidate() override { return Fits; }
    bool processCompile(QSqlDatabase &) override { return true; }
    void processRuntime(bool keep) override;
};

#endif // INTERNALMEMORYRESERVEDATACLIENT_H

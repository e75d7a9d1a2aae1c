#ifndef DRIVERVEHICLEDIAG_H
#define DRIVERVEHICLEDIAG_H

#include "currentdata.h"
#include "driverbase.h"
#include "rawrecordsource.h"

#include <memory>

// Live engine and emission data of a vehicle as one memory area: the
// current-data block (currentdata.h), addressed by byte offset as
// "CurrentData" and a decimal number ("CurrentData280" is offset 280; a
// number that does not read as one is offset 0). A read decodes every PID
// it covers from the raw records of the driver's source before it hands
// back the block's bytes; a write puts bytes into the block until a read
// decodes over them.
//
// The link is a TCP link (port 502 by default), but the driver exchanges
// no frame on it: it takes only the node's delay and retries. Any other
// address text is refused ("invalid address X"), without a delay or a
// retry. Ranges that pass the end of the block are
// refused for writes, and give the part inside the block for reads (an
// error when no part is).
class DriverVehicleDiag : public DriverBase
{
    Q_OBJECT

public:
    // Without a source the records are empty (EmptyRawRecordSource).
    explicit DriverVehicleDiag(std::unique_ptr<RawRecordSource> source = {});
    ~DriverVehicleDiag() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;

    const CurrentDataBlock &block() const { return m_block; }

private:
    void refuseAddress(const QString &address);

    CurrentDataBlock m_block;
    std::unique_ptr<RawRecordSource> m_source;
};

#endif // DRIVERVEHICLEDIAG_H

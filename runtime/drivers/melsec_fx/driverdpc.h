#ifndef DRIVERDPC_H
#define DRIVERDPC_H

#include "fxprogportdriver.h"

// The older FX series on its programming port ("0"/"1"/"7"/"8" with
// four-digit addresses, no handshake), under the names of its plug-ins:
// the WINMO DPC and DPB (RS-232, RS-422) and the Mitsubishi FX (RS-485
// too). All three force every bit of a bit write and fit byte data to the
// command's length.
class DriverDpc : public FxProgPortDriver
{
    Q_OBJECT

public:
    enum Model { Dpc, Dpb, FX };

    explicit DriverDpc(Model model = Dpc);

private:
    static const FxModel &model(Model model);
};

#endif // DRIVERDPC_H

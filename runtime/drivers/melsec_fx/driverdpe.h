#ifndef DRIVERDPE_H
#define DRIVERDPE_H

#include "fxprogportdriver.h"

// The FX3U on its programming port ("E0"/"E1"/"E7"/"E8" with five-digit
// addresses up to the R registers, the ENQ handshake when the link starts),
// under the names of its plug-ins: the WINMO DPE and DPF (RS-232, RS-422)
// and the Mitsubishi FX3U (RS-485 too), which also asks again after a
// failed call. All three force every bit of a bit write and fit byte data
// to the command's length.
class DriverDpe : public FxProgPortDriver
{
    Q_OBJECT

public:
    enum Model { Dpe, Dpf, FX3U };

    explicit DriverDpe(Model model = Dpe);

private:
    static const FxModel &model(Model model);
};

#endif // DRIVERDPE_H

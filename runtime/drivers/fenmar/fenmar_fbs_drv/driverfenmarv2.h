#ifndef DRIVERFENMARV2_H
#define DRIVERFENMARV2_H

#include "fenmarfbsdriver.h"

// FBs and FBe PLCs on a serial line (RS-232, RS-422 or RS-485): the FBs
// roads with unread input discarded before every request and the node's
// delay between the bits of a bit write.
class DriverFenmarV2 : public FenmarFbsDriver
{
    Q_OBJECT

public:
    DriverFenmarV2();
};

#endif // DRIVERFENMARV2_H

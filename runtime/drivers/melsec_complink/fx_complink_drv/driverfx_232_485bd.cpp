#include "driverfx_232_485bd.h"

DriverFX_232_485BD::DriverFX_232_485BD()
    : FxComplinkDriver({"Mitsubishi FX/FX2N Series 232/485BD", false})
{
}

#include "driverfx3u_232_485bd.h"

DriverFX3U_232_485BD::DriverFX3U_232_485BD()
    : FxComplinkDriver({"Mitsubishi FX3U Series 232/485BD", true})
{
}

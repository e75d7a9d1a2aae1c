#include "drivermelsecaj71.h"

DriverMelsecAJ71::DriverMelsecAJ71()
    : AJ71Driver({"Mitsubishi AJ71", 5, ComplinkFormat::Format1})
{
}

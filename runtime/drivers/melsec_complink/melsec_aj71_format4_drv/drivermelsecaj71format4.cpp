#include "drivermelsecaj71format4.h"

DriverMelsecAJ71Format4::DriverMelsecAJ71Format4()
    : AJ71Driver({"Mitsubishi AJ71 Format4", 7, ComplinkFormat::Format4})
{
}

#include "drivermelsecaj71ana.h"

DriverMelsecAJ71AnA::DriverMelsecAJ71AnA()
    : AJ71Driver({"Mitsubishi AJ71 for AnA/AnU", 7, ComplinkFormat::Format1})
{
}

#include "driverdpc.h"

namespace {

constexpr FxBehaviour runsAndFittedBytes = {false, true};

const FxModel models[] = {
    {"WINMO DPC", "WINMO", DEVICE_RS232 | DEVICE_RS422, runsAndFittedBytes},
    {"WINMO DPB", "WINMO", DEVICE_RS232 | DEVICE_RS422, runsAndFittedBytes},
    {"Mitsubishi FX Series", "Mitsubishi", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485, runsAndFittedBytes},
};

} // namespace

DriverDpc::DriverDpc(Model model)
    : FxProgPortDriver(fxLine(), DriverDpc::model(model))
{
}

const FxModel &DriverDpc::model(Model model)
{
    return models[model];
}

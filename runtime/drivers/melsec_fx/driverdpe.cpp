#include "driverdpe.h"

namespace {

constexpr FxBehaviour inquiryAtStart = {false, true};
constexpr FxBehaviour inquiryAfterFailure = {true, true};

const FxModel models[] = {
    {"WINMO DPE", "WINMO", DEVICE_RS232 | DEVICE_RS422, inquiryAtStart},
    {"WINMO DPF", "WINMO", DEVICE_RS232 | DEVICE_RS422, inquiryAtStart},
    {"Mitsubishi FX3U Series", "Mitsubishi", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485, inquiryAfterFailure},
};

} // namespace

DriverDpe::DriverDpe(Model model)
    : FxProgPortDriver(fx3uLine(), DriverDpe::model(model))
{
}

const FxModel &DriverDpe::model(Model model)
{
    return models[model];
}

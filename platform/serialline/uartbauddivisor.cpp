#include "uartbauddivisor.h"

namespace {

// Slot patterns for a fraction of 0 to 15 sixteenths.
constexpr quint32 fractionPatterns[16] = {
    0x0000, 0x0080, 0x0808, 0x0888, 0x2222, 0x4924, 0x4A52, 0x54AA,
    0x5555, 0xD555, 0xD5D5, 0xDDD5, 0xDDDD, 0xDFDD, 0xDFDF, 0xFFDF
};

// Word indexes of the registers in the window.
constexpr int modeWord = 0x04 / 4;
constexpr int divisorWord = 0x28 / 4;
constexpr int fractionWord = 0x2C / 4;
constexpr quint32 modeMask = (1u << 10) | (1u << 11);
constexpr quint32 modeDivisor = 1u << 11;

} // namespace

std::optional<UartBaudDivisor> UartBaudDivisor::forBaudRate(int baud)
{
    if (baud <= 0)
        return std::nullopt;
    const quint64 rate = quint64(baud);
    const quint64 divisor = clockHz / (rate * 16);
    if (divisor == 0)
        return std::nullopt;
    // floor(clock / rate) - 16 * floor(clock / (16 * rate)) lies in 0..15.
    const quint64 fraction = clockHz / rate - divisor * 16;
    UartBaudDivisor settings;
    settings.divisorRegister = quint32(divisor - 1);
    settings.fractionPattern = fractionPatterns[fraction];
    return settings;
}

void UartBaudDivisor::program(volatile quint32 *registers) const
{
    registers[modeWord] = (registers[modeWord] & ~modeMask) | modeDivisor;
    registers[divisorWord] = divisorRegister;
    registers[fractionWord] = fractionPattern;
}

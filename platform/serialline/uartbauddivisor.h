#ifndef UARTBAUDDIVISOR_H
#define UARTBAUDDIVISOR_H

#include <QtGlobal>

#include <optional>

// Divisor settings of the panel UART for baud rates that the terminal
// interface cannot express. The UART runs from a 66 MHz clock and divides
// by 16; the remainder is spread over the sixteen sample slots of a frame.
struct UartBaudDivisor
{
    quint32 divisorRegister = 0;  // written at offset 0x28
    quint32 fractionPattern = 0;  // written at offset 0x2C

    static constexpr quint32 clockHz = 66000000;
    // Bytes of register space that hold the three registers below.
    static constexpr int registerWindowSize = 48;

    // Nothing for a rate the clock cannot produce.
    static std::optional<UartBaudDivisor> forBaudRate(int baud);

    // Writes the settings into a mapped register window: the mode field of
    // the register at 0x04 selects the divisor, then the divisor and the
    // fraction pattern.
    void program(volatile quint32 *registers) const;
};

#endif // UARTBAUDDIVISOR_H

#ifndef PANELSERIALLINE_H
#define PANELSERIALLINE_H

#include "kernelserialline.h"

// The serial line of the ARM panel: besides the kernel's controls it
// programs the UART divisor registers through /dev/mem for the baud rates
// the terminal interface lacks. Built only for the panel.
class PanelSerialLine : public KernelSerialLine
{
public:
    int setUartBaudRate(int portIndex, int baud) override;
};

#endif // PANELSERIALLINE_H

#ifndef PANELRESET_H
#define PANELRESET_H

// Before a reset the ARM panel leaves the value 2 in a word of its power
// and reset module (physical address 0x44E00F00), which its boot loader
// reads as "restart the runtime". Only an ARM build touches physical memory;
// on any other machine there is no such module and nothing is written.
namespace PanelReset {

constexpr unsigned long ModuleBase = 0x44E00000;
constexpr unsigned long MappedBytes = 0xF10;
constexpr unsigned long FlagOffset = 0xF00;
constexpr unsigned int RestartFlag = 2;

// Whether the flag is in place (always true where there is no such module);
// false when "/dev/mem" cannot be opened or mapped. Unless MachineChanges
// are allowed, the flag is only told as simulated (true).
bool markRestart();

} // namespace PanelReset

#endif // PANELRESET_H

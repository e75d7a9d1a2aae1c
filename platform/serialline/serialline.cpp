/*
 * Hands out one process-wide serial line: the replacement if one is set, otherwise a static line
 * built on first use.
 */
#include "serialline.h"

#ifdef HMI_PANEL_SERIAL_LINE
#include "panelserialline.h"
using BuiltInSerialLine = PanelSerialLine;
#else
#include "pcserialline.h"
using BuiltInSerialLine = PcSerialLine;
#endif

#include <atomic>

namespace {

std::atomic<SerialLine *> replacement{nullptr};

SerialLine *builtIn()
{
    static BuiltInSerialLine line;
    return &line;
}

} // namespace

SerialLine::~SerialLine() = default;

SerialLine *SerialLine::instance()
{
    SerialLine *line = replacement.load();
    return line ? line : builtIn();
}

void SerialLine::setInstance(SerialLine *line)
{
    // Only the pointer is stored, so the caller keeps ownership and must reset it before the line
    // is destroyed.
    replacement.store(line);
}

/*
 * Polls one link's channel and records whether its bytes are new, and gives the byte widths used
 * to cut input into values.
 */
#include "serialdevice.h"

#include "driverinterface.h"

void SerialDevice::readData() const
{
    if (!m_driver || !m_device)
        return;
    const QByteArray input = m_driver->read(m_device, CommunicatorCommand());
    if (input.isEmpty()) {
        m_data.clear();
        m_changed = false;
        return;
    }
    // Compared before m_data is overwritten: reads of "AB", "AB", empty, "AB" set the flag to
    // true, false, false, true.
    m_changed = input != m_data;
    m_data = input;
}

int TypeToByteCount(CommunicatorCommand::DataType type)
{
    switch (type) {
    case CommunicatorCommand::ByteType:
        return 1;
    case CommunicatorCommand::WordType:
        return 2;
    case CommunicatorCommand::DWordType:
        return 4;
    case CommunicatorCommand::QWordType:
        return 8;
    default:
        return -1;
    }
}

#include "modbuserrorstate.h"

void ModbusErrorState::set(const QString &text)
{
    m_error = true;
    m_text = text;
}

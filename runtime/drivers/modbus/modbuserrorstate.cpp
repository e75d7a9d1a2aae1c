/*
 * Records a failure's text and its kind, each setter building on the one before.
 */
#include "modbuserrorstate.h"

void ModbusErrorState::set(const QString &text)
{
    m_error = true;
    m_refusal = false;
    m_exceptionReply = false;
    m_text = text;
}

void ModbusErrorState::refuse(const QString &text)
{
    set(text);
    // Must follow set(), which resets it.
    m_refusal = true;
}

void ModbusErrorState::setException(const QString &text)
{
    refuse(text);
    m_exceptionReply = true;
}

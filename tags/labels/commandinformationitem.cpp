#include "commandinformationitem.h"

#include <algorithm>

namespace label {

CommandInformationItem::CommandInformationItem(int datasize, const QString &itemName)
    : m_datasize(datasize)
    , m_itemName(itemName)
{
}

void CommandInformationItem::addCommandFormatter(CommandFormatter *formatter)
{
    if (formatter)
        m_formatters.append(formatter);
}

bool CommandInformationItem::hasType(Type type) const
{
    return std::any_of(m_formatters.cbegin(), m_formatters.cend(),
                       [type](const CommandFormatter *formatter) { return formatter->type() == type; });
}

bool CommandInformationItem::isValid(const QString &text) const
{
    return std::any_of(m_formatters.cbegin(), m_formatters.cend(),
                       [&text](const CommandFormatter *formatter) { return formatter->isAddressValid(text); });
}

bool CommandInformationItem::isBlockValid(const QString &, int) const
{
    // Any run of a valid type may be read as a block.
    return true;
}

} // namespace label

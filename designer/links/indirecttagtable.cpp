#include "indirecttagtable.h"

IndirectTagTable::IndirectTagTable(const IndirectTagTable &)
{
}

IndirectTagTable &IndirectTagTable::operator=(const IndirectTagTable &other)
{
    if (this != &other)
        m_pairs.clear();
    return *this;
}

void IndirectTagTable::addIndirctTagInformation(const CommunicatorCommand &, const CommunicatorCommand &)
{
}

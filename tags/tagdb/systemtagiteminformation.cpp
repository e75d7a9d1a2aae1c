/*
 * Makes a QObject behave like a value: the copy constructor and the assignment both go through
 * copy, so a field added to the class has to be added there to survive copying.
 */
#include "systemtagiteminformation.h"

SystemTagItemInformation::SystemTagItemInformation(QObject *parent)
    : QObject(parent)
{
}

SystemTagItemInformation::SystemTagItemInformation(int id, const QString &name, TagType kind,
                                                   CommunicatorCommand::DataType type, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_name(name)
    , m_dataType(type)
    , m_kind(kind)
{
}

// QObject cannot be copied, so the base is built fresh and without a parent.
SystemTagItemInformation::SystemTagItemInformation(const SystemTagItemInformation &other)
    : QObject(nullptr)
{
    copy(other);
}

SystemTagItemInformation &SystemTagItemInformation::operator=(const SystemTagItemInformation &other)
{
    copy(other);
    return *this;
}

void SystemTagItemInformation::copy(const SystemTagItemInformation &other)
{
    m_id = other.m_id;
    m_name = other.m_name;
    m_dataType = other.m_dataType;
    m_kind = other.m_kind;
}

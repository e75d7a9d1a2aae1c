/*
 * Settings are copied field by field and streamed as magic, version and five fields, in one order
 * that writer and reader must share.
 */
#include "systemtagsettings.h"

#include "kdatastream.h"

void SystemTagSettings::copy(const SystemTagSettings &other)
{
    m_id = other.m_id;
    m_name = other.m_name;
    m_log = other.m_log;
    m_logComment = other.m_logComment;
    m_connectedTagId = other.m_connectedTagId;
}

KDataStream &operator<<(KDataStream &out, const SystemTagSettings &settings)
{
    return out << SystemTagSettings::Magic << SystemTagSettings::Version << settings.m_id << settings.m_name
               << settings.m_log << settings.m_logComment << settings.m_connectedTagId;
}

KDataStream &operator>>(KDataStream &in, SystemTagSettings &settings)
{
    int magic = 0;
    int version = 0;
    in >> magic >> version;
    // On a mismatch only these two ints are consumed, so the next read starts at the record's id.
    if (magic != SystemTagSettings::Magic)
        return in;
    return in >> settings.m_id >> settings.m_name >> settings.m_log >> settings.m_logComment
              >> settings.m_connectedTagId;
}

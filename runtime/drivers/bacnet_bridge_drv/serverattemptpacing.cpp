#include "serverattemptpacing.h"

void ServerAttemptPacing::attempted(qint64 now)
{
    // Counted no further than the pause needs.
    m_failures = qMin(m_failures + 1, FailuresAtMinimumPause + 1);
    m_notBefore = now + (m_failures <= FailuresAtMinimumPause ? MinimumPauseMs : LongPauseMs);
}

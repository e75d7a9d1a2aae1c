/*
 * Failures all go through raise(), which sets the image's error; pollSucceeded() collects the
 * objects read since then and clears it.
 */
#include "linkerrorstate.h"

#include "t24_v4202_bac_shm.h"

LinkErrorState::LinkErrorState(QSharedMemory *image, MonotonicMs now) : m_image(image), m_now(std::move(now)) {}

void LinkErrorState::pollFailed(const QString &text)
{
    raise(text);
}

void LinkErrorState::lineLost(const QString &text)
{
    raise(text);
}

void LinkErrorState::writeFailed(const QString &text)
{
    raise(text);
    m_writeFailed = true;
    m_writeFailedAt = m_now();
}

void LinkErrorState::raise(const QString &text)
{
    T24_V4202_BAC_SHM::SetCommError(*m_image, text);
    m_raised = true;
    // Reads from before this failure no longer count: after A, failure, B, object A must be read
    // again.
    m_readSince.clear();
}

void LinkErrorState::pollSucceeded(const BACnet::BacnetObjectId &object, const BACnet::BacnetObjectIdList &session)
{
    if (!m_raised)
        return;
    m_readSince.insert(objectKeyOf(object));
    for (const QSharedPointer<BACnet::BacnetObjectId> &id : session) {
        if (!m_readSince.contains(objectKeyOf(*id)))
            return;
    }
    // The collected reads are kept, so the first successful read after the wait clears the error.
    if (m_writeFailed && m_now() - m_writeFailedAt < MinimumWriteErrorMs)
        return;
    T24_V4202_BAC_SHM::ClearCommError(*m_image);
    m_raised = false;
    m_writeFailed = false;
    m_readSince.clear();
}

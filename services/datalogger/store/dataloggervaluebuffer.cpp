/*
 * Holds the registered buffer in one atomic pointer, so registering and looking up take no mutex.
 */
#include "dataloggervaluebuffer.h"

#include <atomic>

namespace {
std::atomic<DataLoggerValueBuffer *> s_buffer{nullptr};
}

DataLoggerValueBuffer *DataLoggerValueBuffer::instance()
{
    return s_buffer.load();
}

void DataLoggerValueBuffer::setInstance(DataLoggerValueBuffer *buffer)
{
    s_buffer.store(buffer);
}

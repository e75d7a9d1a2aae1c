/*
 * Stands in for a real transport in tests: reads and results come from fields the test fills in,
 * and calls are logged in others. Writes and drains share `events`, so their order can be checked.
 */
#include "fakedevice.h"

#include <cstring>

int FakeDevice::device_read(char *buf, int len)
{
    if (readChunks.isEmpty())
        return 0;
    QByteArray chunk = readChunks.takeFirst();
    // A 10-byte chunk read with `len` 4 gives 4 bytes, and the other 6 go back to the front for
    // the next read.
    if (chunk.size() > len) {
        readChunks.prepend(chunk.mid(len));
        chunk.truncate(len);
    }
    std::memcpy(buf, chunk.constData(), size_t(chunk.size()));
    return chunk.size();
}

int FakeDevice::device_write(char *buf, int len)
{
    if (writeChunk == 0)
        return -1;
    const int count = qMin(len, writeChunk);
    written.append(buf, count);
    events.append(QStringLiteral("write %1").arg(count));
    return count;
}

bool FakeDevice::device_open(QString target)
{
    openTargets.append(target);
    return openResult;
}

void FakeDevice::device_close()
{
    ++closes;
}

bool FakeDevice::device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value)
{
    // Recorded before a query overwrites `value`, so the log holds what the caller passed.
    controls.append({mask, code, value});
    if (mask == IOCTL_QUERY)
        value = queryAnswer;
    return !failingCodes.contains(code);
}

bool FakeDevice::wait_until_sent()
{
    events.append(QStringLiteral("drain"));
    return true;
}

DeviceObject *FakeDeviceInterface::createDevice(device_type type)
{
    if (type == DEVICE_NONE)
        return nullptr;
    device = new FakeDevice;
    return device;
}

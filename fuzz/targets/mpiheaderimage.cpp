// The MPI adapter's memory as the S7-300 MPI driver reads it: a header image
// and block data whose bytes the adapter wrote. Input: a choice byte (bit 0:
// the look-ups alone; bit 1: the identifier at offset 0 made the driver's),
// the area and DB byte and the start word of the addresses looked up, then
// the memory. The look-ups search it as a header image; the driver runs a
// session of its own and reads its addresses out of the memory.
#include "clock.h"
#include "communicatorcommand.h"
#include "drivers7300mpi.h"
#include "fuzzinput.h"
#include "memoryadapter.h"
#include "mpiimage.h"

#include <QtEndian>

#include <memory>

namespace {

void trapUnless(bool holds)
{
    if (!holds)
        __builtin_trap();
}

CommunicatorCommand command(const char *address, CommunicatorCommand::DataType type, int length)
{
    CommunicatorCommand c;
    c.address = QLatin1String(address);
    c.dataType = type;
    c.length = length;
    return c;
}

const unsigned char areas[] = {0x1C, 0x1D, 0x81, 0x82, 0x83, 0x84};

void lookUp(const QByteArray &image, unsigned char area, unsigned short db, unsigned short start)
{
    ShmDataHeaderSectionHeader header;
    QString error;
    if (!findSDHSH(image, header, area, db, error)) {
        trapUnless(!error.isEmpty());
        return;
    }
    unsigned short offset = 0;
    if (findSDH(image, header, start, offset, error))
        trapUnless(offset + MpiDataHeader::Size <= image.size());
    else
        trapUnless(!error.isEmpty());
    findSDH2(image, header, start, offset, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const uint8_t areaAndDb = input.takeByte();
    const uint16_t start = input.takeWord();
    QByteArray memory = input.rest();
    lookUp(memory, areas[(areaAndDb & 0x0F) % sizeof areas], areaAndDb >> 4, start);
    if (choice & 1)
        return 0;

    // The driver's waits pass at once.
    SteppedClock clock;
    auto state = std::make_shared<AdapterState>();
    DriverS7_300_MPI driver(std::make_unique<MemoryAdapter>(state));
    const QList<CommunicatorCommand> reads{
        command("MW10", CommunicatorCommand::WordType, 2), command("DB5.DBD4", CommunicatorCommand::DWordType, 1),
        command("T100ms3", CommunicatorCommand::WordType, 2), command("C2", CommunicatorCommand::WordType, 1),
        command("M11.5", CommunicatorCommand::BitType, 9),   command("IB0", CommunicatorCommand::BlockType, 6)};
    driver.setSessionCommand(reads);
    if ((choice & 2) && memory.size() >= 2)
        memory.replace(0, 2, driver.headerImage().left(2));
    state->memory = memory;
    for (const CommunicatorCommand &read : reads) {
        const QByteArray value = driver.read(nullptr, read);
        // A value comes whole or not at all.
        trapUnless(value.isEmpty() ? driver.hasError() : value.size() == read.getDataSize() && !driver.hasError());
    }
    return 0;
}

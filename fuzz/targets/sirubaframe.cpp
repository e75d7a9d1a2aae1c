// Bytes from the MES host to the MES link's listener, between writes of
// the project to the driver's buffers. Input: steps, each a choice byte:
// even, a host frame (a 6-byte header and the rest its length byte asks
// for); odd, a write (keyword, offset, size, then the bytes). Whatever comes,
// the panel answers only with whole frames whose length field is their size.
#include "driversirubameslink.h"
#include "fuzzinput.h"
#include "mesframes.h"
#include "seriallistener.h"

#include <QtEndian>

namespace {

const char *const keywords[] = {"RegRep", "RunStateData", "EquipControlRep", "EquipControl", "SET_RUN_STATE"};

void checkFrame(const QByteArray &frame)
{
    if (frame.size() < MesFrames::HeaderSize + MesFrames::CrcSize || !frame.startsWith(MesFrames::magic()))
        __builtin_trap();
    if (qFromLittleEndian<quint16>(frame.constData() + 4) != frame.size() - 4)
        __builtin_trap();
    if (MesFrames::checkSum(frame.left(frame.size() - MesFrames::CrcSize)) != frame.right(MesFrames::CrcSize))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    DriverSirubaMesLink driver;
    SerialListener listener;
    listener.setDeviceInterface(&driver, nullptr);
    while (!input.atEnd()) {
        if (input.takeByte() % 2 == 0) {
            const QByteArray header = input.take(MesFrames::HeaderSize);
            const int length = MesFrames::restLength(header);
            if (length == 0)
                continue;
            const QByteArray answer = listener.answer(quint8(header.at(4)), input.take(length));
            if (!answer.isEmpty())
                checkFrame(answer);
            continue;
        }
        CommunicatorCommand command;
        command.address = QLatin1String(keywords[input.takeByte() % 5]) + QString::number(int(input.takeByte()) - 8);
        command.dataType = CommunicatorCommand::BlockType;
        command.length = input.takeByte();
        driver.write(nullptr, command, input.take(command.length));
        if (driver.read(nullptr, command).size() > qMax(1, command.length))
            __builtin_trap();
    }
    checkFrame(driver.getRegRep());
    checkFrame(driver.getEquipControlRep());
    if (driver.getRegRep().size() != 60 || driver.getEquipControlRep().size() != 16)
        __builtin_trap();
    return 0;
}

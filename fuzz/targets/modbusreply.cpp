// Device replies to one Modbus request, through the real framings of the
// drivers (RTU, RTU over TCP, MBAP, ASCII) on a scripted channel.
// Input: framing, function, station, start, quantity, then the reply bytes.
#include "fuzzinput.h"
#include "modbusasciitransport.h"
#include "modbuserrorstate.h"
#include "modbuspdu.h"
#include "modbusrtuovertcptransport.h"
#include "modbusrtutransport.h"
#include "modbustcptransport.h"
#include "scriptedchannel.h"

#include <memory>
#include <utility>

namespace {

const unsigned char functions[] = {ReadCoils, ReadDiscreteInputs, ReadHoldingRegisters, ReadInputRegisters,
                                   WriteSingleCoil, WriteSingleRegister, WriteMultipleCoils, WriteMultipleRegisters};

std::unique_ptr<ModbusTransport> makeTransport(uint8_t choice, ModbusErrorState &errors)
{
    switch (choice % 5) {
    case 0: return std::make_unique<ModbusRtuTransport>(errors);
    case 1: return std::make_unique<ModbusRtuOverTcpTransport>(errors);
    case 2: return std::make_unique<ModbusRtuOverTcpTransport>(errors, ModbusRtuOverTcpTransport::ChannelError);
    case 3: return std::make_unique<ModbusTcpTransport>(errors);
    default: return std::make_unique<ModbusAsciiTransport>(errors);
    }
}

QByteArray requestPdu(unsigned char function, unsigned short start, unsigned short quantity)
{
    switch (function) {
    case WriteSingleCoil: return ModbusPdu::writeSingleCoil(start, quantity & 1);
    case WriteSingleRegister: return ModbusPdu::writeSingleRegister(start, QByteArray(2, char(quantity)));
    case WriteMultipleCoils: return ModbusPdu::writeMultipleCoils(start, quantity, QByteArray((quantity + 7) / 8, '\x55'));
    case WriteMultipleRegisters: return ModbusPdu::writeMultipleRegisters(start, quantity, QByteArray(2 * quantity, '\x12'));
    default: return ModbusPdu::readRequest(function, start, quantity);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    ModbusErrorState errors;
    const auto transport = makeTransport(input.takeByte(), errors);
    const unsigned char function = functions[input.takeByte() % sizeof functions];
    ModbusRequest request;
    request.station = input.takeByte();
    const unsigned short start = input.takeWord();
    // Quantities beyond a frame's room are the drivers' to refuse, not the reply's.
    const unsigned short quantity = input.takeWord() % 130 + 1;
    request.pdu = requestPdu(function, start, quantity);
    request.replyBodySize = ModbusPdu::replyBodySize(function, quantity);

    ScriptedChannel channel;
    channel.setStation(request.station);
    QByteArray reply = input.rest();
    channel.setResponder([&reply](const QByteArray &) { return std::exchange(reply, QByteArray()); });
    QByteArray body;
    if (transport->exchange(&channel, request, body) && !request.isBroadcast()
        && body.size() > 1 + request.replyBodySize + 256)
        __builtin_trap(); // a sound reply never carries more than its frame holds
    return 0;
}

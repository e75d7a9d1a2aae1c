// EtherNet/IP replies through the library's device-channel hook: the
// registration, the list requests and the unconnected and connected sends,
// then every item navigation finds in the reply, read to its last byte.
// Input: which request, then the bytes the target sends.
#include "channelsession.h"
#include "eipencap.h"
#include "fuzzinput.h"

namespace {

using Frame = HeapFrame;

enum Request { Register, ListServices, ListIdentity, ListInterfaces, Unconnected, Connected, RequestCount };

Frame send(_Eip_Session *session, Request request)
{
    const unsigned char message[] = {0x4C, 0x02, 0x91, 0x03, 'T', 'a', 'g', 0x00, 0x01, 0x00};
    _Cpf_Item nullAddress{ITEM_NULL, 0};
    _Cpf_Item unconnected{ITEM_UNCONNECTED_DATA, sizeof message};
    _Cpf_Connected_Address address{ITEM_CONNECTED_ADDRESS, 0, 0x40000001};
    _Cpf_Connected_Data connected{ITEM_CONNECTED_DATA, sizeof message, 1};
    switch (request) {
    case Register: _RegisterSession(session); return nullptr;
    case ListServices: return Frame(_ListServices(session));
    case ListIdentity: return Frame(_ListIdentity(session));
    case ListInterfaces: return Frame(_ListInterfaces(session));
    case Unconnected: return Frame(_SendRRData(session, &nullAddress, nullptr, &unconnected, message));
    default:
        return Frame(_SendUnitData(session, reinterpret_cast<_Cpf_Item *>(&address), nullptr,
                                   reinterpret_cast<_Cpf_Item *>(&connected), message));
    }
}

// Reads every byte of the item, so that the sanitizer sees a read past the
// frame; an item reaching past it is a finding in itself.
unsigned readItem(const _Encap_Header *frame, const _Cpf_Item *item)
{
    if (!item)
        return 0;
    const auto *begin = reinterpret_cast<const unsigned char *>(item);
    const auto *end = EncapData(frame) + frame->length;
    if (begin < EncapData(frame) || begin + sizeof(_Cpf_Item) + item->length > end)
        __builtin_trap();
    unsigned sum = 0;
    for (const unsigned char *p = begin; p < begin + sizeof(_Cpf_Item) + item->length; ++p)
        sum += *p;
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const auto request = Request(input.takeByte() % RequestCount);
    ChannelSession target(input.rest());
    const Frame reply = send(target.session.get(), request);
    if (!reply)
        return 0;
    volatile unsigned sum = readItem(reply.get(), _GetAdressItem(reply.get()));
    sum = sum + readItem(reply.get(), _GetDataItem(reply.get()));
    return 0;
}

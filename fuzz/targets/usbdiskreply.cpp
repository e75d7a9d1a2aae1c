// A reply block from the panel's mailbox as the transfer tool checks it,
// then the words of its payload. Input: the 1024 bytes of the block, short
// inputs padded with zeros.
#include "fuzzinput.h"
#include "mailboxblock.h"

using namespace MailboxBlock;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    QByteArray bytes = input.take(Size);
    bytes.append(QByteArray(Size - bytes.size(), '\0'));
    const std::optional<Block> reply = decode(bytes);
    if (!reply)
        return 0;
    if (reply->payload.size() > MaxPayload)
        __builtin_trap();
    // What a decoded block holds must encode back to the same bytes in
    // every field the layout gives.
    const QByteArray again = encode(*reply);
    if (again.left(16) != bytes.left(16) || again.mid(PayloadOffset, reply->payload.size() + 4)
            != bytes.mid(PayloadOffset, reply->payload.size() + 4) || again.right(8) != bytes.right(8))
        __builtin_trap();
    for (int index = 0; index < 3; ++index) {
        if (word(reply->payload, index).has_value() != (reply->payload.size() >= (index + 1) * 4))
            __builtin_trap();
    }
    return 0;
}

#ifndef BACNET_TESTS_ENCODED_H
#define BACNET_TESTS_ENCODED_H

#include "asn1.h"

#include <vector>

// The octets an encoder wrote into a fresh expandable buffer.
template<typename Encoder>
std::vector<unsigned char> encoded(Encoder encoder)
{
    BACnet::EncodeBuffer buffer;
    encoder(&buffer);
    const auto begin = buffer.buffer->begin();
    return std::vector<unsigned char>(begin, begin + buffer.GetLength());
}

using Octets = std::vector<unsigned char>;

#endif // BACNET_TESTS_ENCODED_H

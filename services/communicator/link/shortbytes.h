#ifndef SHORTBYTES_H
#define SHORTBYTES_H

#include <cstring>

// Copies and comparisons of a tag's few bytes. A word or a double word is
// moved as one value instead of through a library call: the tag road does
// this for every value of every block it reads.
namespace ShortBytes {

inline void copy(char *to, const char *from, int size)
{
    switch (size) {
    case 1: *to = *from; break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, size_t(size)); break;
    }
}

inline bool equal(const char *a, const char *b, int size)
{
    switch (size) {
    case 1: return *a == *b;
    case 2: { unsigned short x, y; std::memcpy(&x, a, 2); std::memcpy(&y, b, 2); return x == y; }
    case 4: { unsigned int x, y; std::memcpy(&x, a, 4); std::memcpy(&y, b, 4); return x == y; }
    case 8: { unsigned long long x, y; std::memcpy(&x, a, 8); std::memcpy(&y, b, 8); return x == y; }
    default: return std::memcmp(a, b, size_t(size)) == 0;
    }
}

} // namespace ShortBytes

#endif // SHORTBYTES_H

#ifndef MACROWORDS_H
#define MACROWORDS_H

#include <QtGlobal>

#include <limits>

// 32-bit words as macros compute them on the panel: two's complement and
// wrapping (computed on unsigned words, where signed overflow would be
// undefined); a bit number or shift count counts by its low 8 bits only,
// and a count of 32 or more shifts every bit out.
namespace kmacro {

inline int wrapped(quint32 word)
{
    return int(qint32(word));
}

inline unsigned bitNumber(int n)
{
    return unsigned(n) & 0xFFu;
}

// The word with only bit n set; 0 when n names no bit of the word.
inline quint32 bitMask(int n)
{
    return bitNumber(n) < 32 ? quint32(1) << bitNumber(n) : 0;
}

inline int addWords(int a, int b)
{
    return wrapped(quint32(a) + quint32(b));
}

inline int subtractWords(int a, int b)
{
    return wrapped(quint32(a) - quint32(b));
}

// The low 32 bits of the product.
inline int multiplyWords(int a, int b)
{
    return wrapped(quint32(a) * quint32(b));
}

inline int negateWord(int a)
{
    return wrapped(0u - quint32(a));
}

// The one quotient of two words no word can hold.
inline bool overflowsDivision(int a, int b)
{
    return a == std::numeric_limits<int>::min() && b == -1;
}

// Left shift, zeros shifted in.
inline int shl(int a, int n)
{
    return bitNumber(n) < 32 ? wrapped(quint32(a) << bitNumber(n)) : 0;
}

// Logical right shift, zeros shifted in.
inline int lsr(int a, int n)
{
    return bitNumber(n) < 32 ? wrapped(quint32(a) >> bitNumber(n)) : 0;
}

// Arithmetic right shift: the sign fills, so a long shift gives 0 or -1.
inline int asr(int a, int n)
{
    return a >> qMin(bitNumber(n), 31u);
}

} // namespace kmacro

#endif // MACROWORDS_H

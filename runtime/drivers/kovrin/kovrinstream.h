#ifndef KOVRINSTREAM_H
#define KOVRINSTREAM_H

#include <QByteArray>
#include <QList>

// What the Kovrin controller is sent for a recipe group: one byte per field
// of every recipe, in order. A recipe whose first three fields are 0xAB
// asks for a pause of its fourth field × 300 ms before its own bytes, which
// stay in the stream; a recipe of fewer than four fields asks for none.
namespace KovrinStream {

constexpr quint8 MarkerByte = 0xAB;
constexpr int PauseUnitMs = 300;

// Bytes written in one go, then a pause before the next burst.
struct Burst
{
    QByteArray bytes;
    int pauseAfterMs = 0;

    bool operator==(const Burst &other) const
    {
        return bytes == other.bytes && pauseAfterMs == other.pauseAfterMs;
    }
};

// The pause a recipe's bytes ask for before them, in ms; 0 for none.
int pauseBeforeMs(const QByteArray &recipe);

// The recipes' bytes cut at their pauses. There is always a last burst,
// with no pause after it, even when it is empty; a recipe that pauses
// first makes an empty burst ahead of it.
QList<Burst> bursts(const QList<QByteArray> &recipes);

} // namespace KovrinStream

#endif // KOVRINSTREAM_H

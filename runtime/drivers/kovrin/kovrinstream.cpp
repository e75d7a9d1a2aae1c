/*
 * Finds the pauses in a group's recipes and cuts the byte stream there.
 */
#include "kovrinstream.h"

namespace KovrinStream {

int pauseBeforeMs(const QByteArray &recipe)
{
    if (recipe.size() < 4)
        return 0;
    for (int i = 0; i < 3; ++i) {
        // char may be signed, where 0xAB reads as -85 and would never equal the marker without the
        // cast.
        if (quint8(recipe.at(i)) != MarkerByte)
            return 0;
    }
    return quint8(recipe.at(3)) * PauseUnitMs;
}

QList<Burst> bursts(const QList<QByteArray> &recipes)
{
    QList<Burst> out{Burst()};
    for (const QByteArray &recipe : recipes) {
        if (const int pause = pauseBeforeMs(recipe)) {
            // The pause belongs to the burst before the marker, so it is waited out before the
            // marker's own bytes go.
            out.last().pauseAfterMs = pause;
            out.append(Burst());
        }
        out.last().bytes += recipe;
    }
    return out;
}

} // namespace KovrinStream

#ifndef KMULTISTATETHEMEDATA_H
#define KMULTISTATETHEMEDATA_H

#include "ktmdata.h"

#include <QList>

class KDataStream;

// The state part of a multi-state widget's theme: the current state, the
// number of states, the theme flags and one look record per state that has
// one, kept in ascending state order.
struct KColorThemeMultiStateObjectBase_P
{
    explicit KColorThemeMultiStateObjectBase_P(int states = 1) : numberOfStates(states) {}

    // The record of the state, made at its place in the order when missing.
    KTMData &getDataWithInsert(int state);
    // Reads the list layout of settings written at stream version 6 or
    // below; lists shorter than the fill brushes leave defaults.
    void readOlderLayout(KDataStream &stream);

    int currentState = 0;
    int numberOfStates;
    bool colorThemeEnabled = true;
    bool primitiveStyle = false;
    QList<KTMData> states;
};

KDataStream &operator<<(KDataStream &s, const KColorThemeMultiStateObjectBase_P &data);
KDataStream &operator>>(KDataStream &s, KColorThemeMultiStateObjectBase_P &data);

#endif // KMULTISTATETHEMEDATA_H

#ifndef KMULTISTATETHEMEDATA_H
#define KMULTISTATETHEMEDATA_H

#include "ktmdata.h"

#include <QList>

class KCompiledData;
class KDataStream;
struct armKColorThemeMultiStateObjectBase_P;

// The state part of a multi-state widget's theme: the current state, the
// number of states, the theme flags and one look record per state that has
// one, kept in ascending state order.
struct KColorThemeMultiStateObjectBase_P
{
    explicit KColorThemeMultiStateObjectBase_P(int states = 1) : numberOfStates(states) {}

    // The record of the state, made at its place in the order when missing;
    // never records for the states in between.
    KTMData &getDataWithInsert(int state);
    // The record of the state, or null when it has none.
    const KTMData *find(int state) const;
    // Position of the state's record in the list, -1 when it has none.
    int findStateIndex(int state) const;
    // A negative state means the current one. True for a state out of range
    // or without a record.
    bool isNull(int state) const;
    // Renumbers a record in place: callers keep the ascending order.
    bool changeState(int from, int to);
    bool deleteState(int state);
    // The compiled record carries the current state, the count and the
    // flags; the state records travel in the widget's own records.
    void compileDataExport(KCompiledData *pool, armKColorThemeMultiStateObjectBase_P *record) const;
    void initWidget(KCompiledData *pool, const armKColorThemeMultiStateObjectBase_P *record);
    bool inRange(int state) const { return state >= 0 && state < numberOfStates; }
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

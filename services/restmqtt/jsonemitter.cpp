/*
 * Registers the id list type when constructed, then turns each slot call into the matching signal
 * with unchanged arguments.
 */
#include "jsonemitter.h"

#include <QMetaType>

void registerIntList()
{
    qRegisterMetaType<IntList>("IntList");
}

jsonEmitter::jsonEmitter(QObject *parent)
    : QObject(parent)
{
    registerIntList();
}

void jsonEmitter::callWrap(QStringList urls, IntList tagIDs)
{
    emit startWrap(urls, tagIDs);
}

void jsonEmitter::callWrapV2(IntList tagIDs, int tid)
{
    emit startWrapV2(tagIDs, tid);
}

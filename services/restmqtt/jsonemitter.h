#ifndef JSONEMITTER_H
#define JSONEMITTER_H

#include "intlist.h"

#include <QObject>
#include <QStringList>

// The worker's handle on the payload builder of one work: its slots return
// at once and pass the request on, as a signal, to the builder's thread.
class jsonEmitter : public QObject
{
    Q_OBJECT

public:
    explicit jsonEmitter(QObject *parent = nullptr);

signals:
    void startWrap(QStringList urls, IntList tagIDs);
    void startWrapV2(IntList tagIDs, int tid);

public slots:
    void callWrap(QStringList urls, IntList tagIDs);
    void callWrapV2(IntList tagIDs, int tid);
};

#endif // JSONEMITTER_H

/*
 * Moves the calling thread to the lowest SCHED_FIFO priority; if the system refuses, it warns and
 * the thread carries on unchanged.
 */
#include "linepace.h"

#include <QtGlobal>

#include <pthread.h>
#include <sched.h>

void keepPaceLikeALine()
{
    sched_param priority = {};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    if (const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority))
        qWarning("no real-time pacing (error %d); a busy machine may break a peer's replies up", error);
}

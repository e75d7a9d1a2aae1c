#ifndef LINEPACE_H
#define LINEPACE_H

// A line delivers a frame's characters without a pause, while an ordinary
// thread on a busy machine can be kept waiting longer than the silence that
// ends a frame: the far end would then see two frames, or a quiet line. A
// scripted peer's thread calls this to run ahead of ordinary threads, as the
// line's hardware does.
void keepPaceLikeALine();

#endif // LINEPACE_H

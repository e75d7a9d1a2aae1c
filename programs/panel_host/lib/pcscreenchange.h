#ifndef PCSCREENCHANGE_H
#define PCSCREENCHANGE_H

#include "screencontroller.h"

#include <QObject>

class ScreenCache;
class WaitingPrompter;

// The PC runtime's main screen changes: the screen being left is kept as a
// snapshot, and a target that was shown before is painted from its snapshot
// at once while it is built, with the hourglass over it until it shows.
// Its widgets lie over the panel window. GUI thread only.
class PcScreenChange : public QObject, public ScreenChangeCover
{
    Q_OBJECT

public:
    // The cover and its widgets belong to `window`.
    PcScreenChange(QWidget *window, const QSize &panelSize);

    void beginChange(QWidget *leaving, int leavingId, int targetId) override;
    void endChange() override;

signals:
    // The target's snapshot is on the panel, and stays while it is built.
    void covering(int targetId);

private:
    ScreenCache *m_cache;
    WaitingPrompter *m_prompter;
};

#endif // PCSCREENCHANGE_H

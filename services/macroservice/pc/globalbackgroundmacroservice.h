#ifndef GLOBALBACKGROUNDMACROSERVICE_H
#define GLOBALBACKGROUNDMACROSERVICE_H

#include "macroexecutor.h"
#include "macropacing.h"

#include <QMap>
#include <QThread>

#include <memory>

class CommunicatorInterface;

// Runs the project's own macros in the PC runtime on a thread of its own:
// the open macro once when the service starts, then the looping macro at
// its interval until stopLoopingMacro(), then the close macro. Its
// executor is its own, so these macros run beside the screen's.
//
// The host starts it with the project, and at the end stops the looping
// (stopLoopingMacro) and waits for the close macro
// (waitUntilCloseMacroFinished) before the links go.
class GlobalBackgroundMacroService : public QThread
{
    Q_OBJECT

public:
    static constexpr int ExecutorTimeoutMs = 7000;

    // The process's service, made on first use on the host's thread with the
    // project's macro files; dropInstance() ends it.
    static GlobalBackgroundMacroService *instance();
    static void dropInstance();

    // Loads the project's three macros. A null executor gets the
    // project's (LuaMacroExecutor).
    explicit GlobalBackgroundMacroService(std::unique_ptr<MacroExecutor> executor = nullptr,
                                          const MacroPacing &pacing = MacroPacing::forThisPanel(),
                                          QObject *parent = nullptr);
    // Ends the looping phase and waits for the thread, its close macro run.
    ~GlobalBackgroundMacroService() override;

    void setComs(const QMap<int, CommunicatorInterface *> &coms);
    bool hasMacro(int kind) const;
    quint64 loopingInterval() const;

    // Host thread. False when the system refuses the thread (told in the
    // message center, ThreadStart).
    bool startService();
    // The looping phase ends at its next test, its running macro cut short.
    void stopLoopingMacro();
    // Waits for the open phase for the executor's time-out, then cuts the
    // open macro short and waits as long again; whether the phase ended.
    bool waitUntilOpenMacroFinished();
    // Waits for the thread's end, cutting a macro short that takes longer
    // than the executor's time-out; whether it ended.
    bool waitUntilCloseMacroFinished();

protected:
    void run() override;

private:
    bool waitForThreadEnd(int ms);

    struct Private;
    std::unique_ptr<Private> d;
};

#endif // GLOBALBACKGROUNDMACROSERVICE_H

// Whole compiled screen files, as a panel reads them from a project copied
// from a USB stick: the screen's record, then each control's head and the
// record its own reader takes. The screen is shown by the host's screen
// controller, painted, then closed for another screen as the host closes
// it. Input: the bytes of "screens/1".
#include "apppaths.h"
#include "controlkinds.h"
#include "fuzzinput.h"
#include "kcompiledscreen.h"
#include "kcompilefile.h"
#include "screencontroller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QWidget>

namespace {

const int FuzzedScreen = 1;
const int BlankScreen = 2;

// The application folder with the screen information and a blank screen to
// change to, once per process.
bool prepareProject(const QString &appDir)
{
    AppPaths::setApplicationDir(appDir);
    ControlKinds::registerAll();
    KScreenRecord blank;
    blank.id = BlankScreen;
    blank.name = QStringLiteral("Blank");
    blank.geometry = QRect(0, 0, 80, 48);
    return KCompiledScreenFile::writeInformation(BlankScreen, {{FuzzedScreen, QStringLiteral("Fuzzed")},
                                                               {BlankScreen, blank.name}})
           && KCompiledScreenFile::write(blank, [](KDataStream &) {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static QTemporaryDir appDir;
    static const bool ready = prepareProject(appDir.path());
    if (!ready)
        __builtin_trap();
    {
        QFile file(KCompileFile::screenFileName(FuzzedScreen));
        if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(data), qint64(size)) < 0)
            __builtin_trap();
    }

    QWidget window;
    window.resize(80, 48);
    {
        ScreenController screens(&window);
        QString error;
        if (!screens.open(&error))
            __builtin_trap();
        int id = FuzzedScreen;
        if (screens.changeScreenID(id)) {
            window.grab();
            id = BlankScreen;
            screens.changeScreenID(id);
        }
        // The closed screen's widgets go once control is back in the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

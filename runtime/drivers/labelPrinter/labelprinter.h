#ifndef LABELPRINTER_H
#define LABELPRINTER_H

#include "dialogwrapper.h"
#include "driverbase.h"
#include "labelvalues.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class CommunicatorCommand;

// A label printer on a serial line, with no protocol of its own: the
// project's command file (any printer commands) is sent to it with its
// placeholders filled from what the HMI wrote into the driver, the numbers
// V0-V127 and the strings S0-S15 (LabelJob). The status bits: "setFile"
// (1 lets the operator pick a new command file), "noFile" (no usable
// command file), "print" (1 prints) and "printFinished" (set by every job
// sent, cleared by writing 1).
//
// The command file lives in "labelPrinter/labelPrinter_setting.prn" of the
// application folder. Reads never talk to the printer. A job the channel
// does not take whole fails the print with the reason as last error.
// Another address text, or a type its address does not take, is refused
// with its reason.
class LabelPrinter : public DriverBase
{
    Q_OBJECT

public:
    // "setFile" shows the file system service's import dialog.
    LabelPrinter();
    // `chooser` runs the file dialog of "setFile" on the GUI thread, while
    // the calling poll thread waits for it until `givenUp` holds (by
    // default: the link stops or the application ends).
    explicit LabelPrinter(dialogWrapper::Chooser chooser,
                          dialogWrapper::GiveUp givenUp = &LabelPrinter::linkStopping);

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    // The printer is never asked anything.
    bool initialize(AbstractDeviceInterface *channel) override;
    bool validation(const QString &text) override;

    void clearError();
    void setError(const QString &text);
    // Makes the folder when missing, points the command file at its path and
    // tells whether the file is there.
    bool checkCommandFile();
    // Lets the operator pick a file and makes it the command file.
    bool setCommandFile();
    bool setV(int n, short value);
    bool setS(int n, const QByteArray &bytes);
    // Fills the command file in and hands the job to printCode.
    bool printProcess(AbstractDeviceInterface *channel);
    // Writes the job to the printer in one piece.
    bool printCode(AbstractDeviceInterface *channel, const QByteArray &job);

    // The command file's fixed path.
    static QString commandFilePath();
    // The default end of a dialog wait.
    static bool linkStopping();

private:
    bool writeStatus(AbstractDeviceInterface *channel, const QString &address, bool on);
    bool writeNumbers(const CommunicatorCommand &command, const QByteArray &data);
    bool writeString(const CommunicatorCommand &command, const QByteArray &data);
    // Vn as a byte, word or double word.
    QByteArray readNumbers(const CommunicatorCommand &command, int n) const;
    // Refuses the type of an access to `address`; false.
    bool refuseType(const QString &address);
    // The index after the kind letter; false, with `missingText` or
    // `invalidText` as error, when there is none or it is no number.
    bool indexOf(const QString &address, int &n, const QString &missingText, const QString &invalidText);
    // Copies the chosen file over the command file; the old one stays when
    // the copy fails.
    bool replaceCommandFile(const QString &chosen);

    dialogWrapper::Chooser m_chooser;
    dialogWrapper::GiveUp m_givenUp;
    QFile m_commandFile;
    LabelValues m_values;
    char m_loading = 0;
    char m_noFile = 0;
    char m_print = 0;
    char m_finished = 0;
};

#endif // LABELPRINTER_H

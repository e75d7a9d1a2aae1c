#ifndef DRIVERYAMATAKEDCP_H
#define DRIVERYAMATAKEDCP_H

#include "driverbase.h"

#include <QList>

#include <atomic>
#include <memory>

#include "communicatorcommand.h"

class FileAccessor;
class QLibrary;
class QThread;

// Yamatake DCP program controllers on an RS-485 line. They speak CPL as
// the SDC controllers do, so every address goes to the SDC driver, loaded
// from the plug-in yamatakesdc of the application's drivers folder, except
// the driver's own tags, which move one controller program between the
// controller and a file on the USB stick or SD card:
//
//   ProgramID0 (1 to 19), SegCnt0 (1 to 30), StorageType0 (0 USB stick,
//   1 SD card): the program, its segments and the medium of the next job;
//   RF0, WF0: a non-zero write starts reading the program into its file,
//   or writing the file into the controller; they read 1 while it runs;
//   ReadProgress0, WriteProgress0: the running job's percentage;
//   RE0, WE0: 1 once a job logged errors, until a write with bit 0 clear.
//
// The jobs run in a worker thread of the driver's own (FileAccessor),
// which uses the link's channel without the link's lock: while one runs,
// every other address reads empty and writes false, untouched. Outside the
// panel runtime (no application property "wxr_env") nothing is loaded and
// no job runs.
class DriverYamatakeDcp : public DriverBase
{
    Q_OBJECT

public:
    static constexpr int ErrorCountdown = 100;

    DriverYamatakeDcp();
    ~DriverYamatakeDcp() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;
    // The driver's own error, else the failure of the SDC driver's last
    // call made for this driver.
    bool hasError() override;
    QString getLastError() override;
    // The SDC driver's kind while its access failed.
    ErrorKind lastErrorKind() override;

    // SP1's lower and upper limit and the types of events 1 to 3, as the
    // SDC driver reads them from the controller; 0 for what it could not.
    QList<int> getWriteParameters();

    bool hasSdcDriver() const { return m_sdc != nullptr; }

signals:
    void readProgramFileProcess(int progID, int segmentCnt, int storageType);
    void writeProgramFileProcess(QList<int> paras, int progID, int segmentCnt, int storageType);

public slots:
    void delayClearError();
    // The error stays reported for the next ErrorCountdown reads.
    void setErrorInstantMessage(const QString &text);
    void setRF(bool running);
    void setWF(bool running);
    void setWE(bool logged) { m_writeLogged = logged; }
    void setRE(bool logged) { m_readLogged = logged; }
    void setReadProgress(quint8 percent) { m_readProgress = percent; }
    void setWriteProgress(quint8 percent) { m_writeProgress = percent; }

private:
    void loadSdcDriver();
    void startFileAccessor();
    void useChannel(AbstractDeviceInterface *channel);
    bool transferRuns() const { return m_reading || m_writing; }
    bool mayStartTransfer(quint8 value) const;
    // One read's step of the countdown that ends a reported error.
    void countDownError();
    QByteArray ownTag(const QString &address, bool &isOwn) const;
    bool writeOwnTag(const QString &address, quint8 value, bool &isOwn);
    bool noSdcDriver();

    AbstractDeviceInterface *m_channel = nullptr;
    std::unique_ptr<QLibrary> m_sdcLibrary;
    DriverInterface *m_sdc = nullptr;
    bool m_sdcFailed = false;
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_writing{false};
    std::atomic<bool> m_writeLogged{false};
    std::atomic<bool> m_readLogged{false};
    quint8 m_program = 1;
    std::atomic<quint8> m_readProgress{0};
    std::atomic<quint8> m_writeProgress{0};
    quint8 m_storageType = 0;
    quint8 m_segments = 1;
    QThread *m_worker = nullptr;
    FileAccessor *m_accessor = nullptr;
    int m_errorCountdown = ErrorCountdown;
};

#endif // DRIVERYAMATAKEDCP_H

#ifndef FTPSUPPORTINTERFACE_H
#define FTPSUPPORTINTERFACE_H

#include <QString>
#include <QtPlugin>

// An object whose files the FTP service offers to FTP clients.
class FtpSupportInterface
{
public:
    // The folder that holds the files.
    virtual QString getExportPath() = 0;

protected:
    ~FtpSupportInterface() = default;
};

Q_DECLARE_INTERFACE(FtpSupportInterface, "com.veltrane.zqeditor.FtpSupportInterface/1.0")

#endif // FTPSUPPORTINTERFACE_H

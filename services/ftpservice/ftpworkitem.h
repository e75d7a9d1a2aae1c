#ifndef FTPWORKITEM_H
#define FTPWORKITEM_H

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryFile;
class QUrl;

// One transfer of the FTP service's work queue: an upload or a download as
// the curl program carries it out. The program and its arguments never
// hold the password: the login goes in a file only its owner may read,
// which curl reads as its configuration and which goes with the item.
// A download lands in a file beside its target and replaces the target
// only once it is whole, so a failed one leaves the old file as it was.
class FtpWorkItem
{
public:
    static const QString Program;

    // Null, with the reason, when the host, the user or a name cannot be
    // handed to the client safely (a path in the host, a line break in a
    // name, a colon in the user, ...). An empty user logs in anonymously.
    static std::unique_ptr<FtpWorkItem> upload(const QString &host, const QString &localPath,
                                               const QString &remoteName, const QString &userName,
                                               const QString &password, QString *error);
    static std::unique_ptr<FtpWorkItem> download(const QString &host, const QString &remoteFile,
                                                 const QString &localPath, const QString &userName,
                                                 const QString &password, QString *error);
    ~FtpWorkItem();

    QString program() const { return Program; }
    QStringList arguments() const { return m_arguments; }
    // "upload of a.csv to 127.0.0.1" and the like, for the operator.
    QString description() const { return m_description; }
    // After the program ended: moves a download into place when it
    // succeeded, and removes what a failed one left; false when that fails.
    bool complete(bool succeeded);

private:
    FtpWorkItem() = default;
    // An item with its login written, for a host and remote name that are
    // safe to hand over; the URL they make.
    static std::unique_ptr<FtpWorkItem> prepare(const QString &host, const QString &remote, const QString &userName,
                                                const QString &password, QUrl &url, QString *error);
    bool writeLogin(const QString &userName, const QString &password, QString *error);

    QStringList m_arguments;
    QString m_description;
    std::unique_ptr<QTemporaryFile> m_login;
    QString m_partialPath;
    QString m_targetPath;
};

#endif // FTPWORKITEM_H

#ifndef FTPACCOUNTS_H
#define FTPACCOUNTS_H

#include <QMap>
#include <QSqlDatabase>
#include <QString>

// The accounts of the panel's FTP server: the users of the project's
// security table who belong to the FTP user group, each with the password
// the project gives them for FTP. The security table keeps only digests of
// the panel passwords, so FTP passwords are a setting of their own, a file
// only its owner may read in the compiled project (user id -> password).
namespace FtpAccounts {

// Where the project keeps the FTP passwords.
QString passwordsFilePath();

// User id -> FTP password of every user whose groups (split at "/")
// include `group` exactly; no group, no accounts. Users without an FTP
// password are left out.
// False, with the reason, when the table or the passwords cannot be read.
bool read(QSqlDatabase database, const QString &group, QMap<QString, QString> &accounts, QString *error);

// The file the server's start script reads: one line per account, the
// user id, a space and the password. It lies in a folder of the
// application folder only its owner may enter and is readable by its owner
// only; it is replaced whole. Accounts whose id holds a space or whose
// texts hold a line break are left out.
QString serverFilePath();
bool writeServerFile(const QMap<QString, QString> &accounts, QString *error);

} // namespace FtpAccounts

#endif // FTPACCOUNTS_H

#ifndef FIXTUREFTP_H
#define FIXTUREFTP_H

#include <QJsonObject>
#include <QString>

// The fixture description's "ftp" object as the FTP settings stream of the
// compiled project (compile/ftpsetting, as the project editor writes it),
// with the FTP accounts' passwords beside it (compile/ftpaccounts,
// owner-only) when it has "passwords":
//
//   "ftp": {"userGroup": "Operators", "serverEnabled": false, "hosts": ["127.0.0.1:2121"],
//           "uploadUser": "operator", "uploadTypes": 3, "remoteFolder": "panel",
//           "dailyUpload": true, "dailyTime": "18:00:00", "passwords": {"operator": "ftp-pass"}}
//
// Fields left out are empty, false or 0.
namespace FixtureFtp {

bool write(const QJsonObject &description, const QString &appDir, QString *error);

} // namespace FixtureFtp

#endif // FIXTUREFTP_H

#ifndef FIXTURESERIALINPUT_H
#define FIXTURESERIALINPUT_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The description's "serialInput" object as the serial input settings
// (compile/serial):
//
//   "serialInput": {"dataLength": 16, "mode": "index",
//                   "targets": [{"link": 5, "tag": "scan_words", "addresses": ["@2002", "@2003"]}],
//                   "fileServer": {"host": "127.0.0.1", "port": 60700, "screen": 100,
//                                  "picture": "scanPicture"}}
//
// "mode" is "index" or "tagList" (the default); a target's "link" is the
// barcode link's id, or -99 for a reader that types like a keyboard; its
// "tag" a tag name of "tags" (or a tag id). Without "fileServer" no file is
// fetched.
namespace FixtureSerialInput {

bool write(const QJsonObject &input, const QJsonArray &tags, const QString &appDir, QString *error);

} // namespace FixtureSerialInput

#endif // FIXTURESERIALINPUT_H

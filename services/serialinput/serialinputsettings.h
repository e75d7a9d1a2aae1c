#ifndef SERIALINPUTSETTINGS_H
#define SERIALINPUTSETTINGS_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The serial input settings of a compiled project, the file "serial" of the
// compile folder: a project stream holding the data length, the tag-list
// targets per link id (-99 for a reader that types like a keyboard), the
// input mode (1 index, else tag list), whether each input is also fetched
// as a file, the file server's host and port, and "SCREEN/WIDGET", the
// picture that shows the fetched file.
struct SerialInputSettings
{
    using TagTargets = QList<QPair<int, QStringList>>;

    enum InputMode { TagListMode = 0, IndexMode = 1 };
    static constexpr int UsbHidLinkId = -99;

    // "serial"
    static QString fileName();
    // The project's settings; defaults (no targets, no file request) when
    // the file is missing.
    static SerialInputSettings load();
    // Fields past the end of `bytes` keep their defaults; a target that is
    // not "SCREEN/WIDGET" switches the file request off.
    static SerialInputSettings fromBytes(const QByteArray &bytes);

    int dataLength = 0;
    QMap<int, TagTargets> tagMap;
    int inputMode = TagListMode;
    bool fileRequest = false;
    QString host;
    int port = 0;
    int screenId = 0;
    QString widgetName;
};

#endif // SERIALINPUTSETTINGS_H

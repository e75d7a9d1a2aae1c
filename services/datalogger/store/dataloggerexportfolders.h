#ifndef DATALOGGEREXPORTFOLDERS_H
#define DATALOGGEREXPORTFOLDERS_H

#include <QString>

// Where backups go on removable media: the folder "KExport_Data" of the SD
// card and of the USB disk, made when missing; empty when the medium is
// not mounted or the folder cannot be made, and in the last case the
// folder's path in `unmade`. Safe from worker threads.
class DataLoggerExportFolders
{
public:
    virtual ~DataLoggerExportFolders() = default;

    virtual QString sdExportPath(QString *unmade) = 0;
    virtual QString usbExportPath(QString *unmade) = 0;

    // The registered folders, else those of the media the storage watcher
    // found. Not owned; nullptr restores the watcher's.
    static DataLoggerExportFolders *instance();
    static void setInstance(DataLoggerExportFolders *folders);

};

#endif // DATALOGGEREXPORTFOLDERS_H

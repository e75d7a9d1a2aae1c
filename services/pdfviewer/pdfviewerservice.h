#ifndef PDFVIEWERSERVICE_H
#define PDFVIEWERSERVICE_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <QObject>
#include <QString>

class KStaticPicture;

// Shows the pages of a document as pictures on one screen: whenever the
// project's page tag turns to a page n above 0, the picture widget the
// project names (a KStaticPicture on a given screen) shows the image
// "pdfcache/NNN.png" of the application folder (n with at least three
// digits), while that screen is shown. The images are put there by others;
// the service only makes the folder (not writable for others) and reads
// them. A page without its image empties the picture and says so in the
// log.
//
// The settings come from "pdfviewer" in the compile folder: a project
// stream holding the page tag id (int, below 0: none) and the text
// "SCREEN/PICTURE". The service observes one command, the page tag's; the
// host attaches it to the link linkId() names. GUI thread only.
class PdfViewerService : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    explicit PdfViewerService(QObject *parent = nullptr);

    // "pdfviewer"
    static QString settingsFileName();
    // "pdfcache" below the application folder.
    static QString pageFolder();
    static QString pagePath(int page);

    int linkId() const { return m_linkId; }
    int screenId() const { return m_screenId; }
    QString pictureName() const { return m_pictureName; }
    // The picture widget when its screen is shown, else null.
    KStaticPicture *pdfPictureWidget() const;

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *, const QString &, bool) override {}
    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override;
    bool testAddressHit(const QString &address) override { return address == m_command.address; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return m_command.dataType == CommunicatorCommand::BitType; }
    CommunicatorCommand *commandAt(int) override { return &m_command; }

private slots:
    void firstPaint();

private:
    void readSettings();
    void switchOff() { m_command.address.clear(); }
    static void makePageFolder();
    static void show(KStaticPicture *picture, const QString &path);

    CommunicatorCommand m_command;
    int m_linkId = -1;
    int m_screenId = -1;
    QString m_pictureName;
    bool m_firstPaintPending = true;
    QString m_pendingPagePath;  // null when no first painting waits
};

#endif // PDFVIEWERSERVICE_H

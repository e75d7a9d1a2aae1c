#ifndef KFILESYSACTIONPROCESSOR_H
#define KFILESYSACTIONPROCESSOR_H

#include "actionverdict.h"
#include "kactionprocessor.h"

#include <QMap>
#include <QObject>
#include <QPoint>

class CommunicatorInterface;
class QWidget;

// The parameter key of the import button and its three tags.
extern const char *const FS_Dialog_Para_opImport;

// The action "FileSystem_Dialog_Show": makes an on-panel file manager
// (KSysFileDialog) from the action's parameters, announces it with
// addGlobalWidget so that the screen flow places it, shows it, and writes
// the tag values it produces (import data and progress) to the links.
//
// Parameters: "root-fs" (root keywords; none: no dialog, refused), the bools
// "op-ok", "op-copy", "op-d", "op-cancel", "op-Size", "op-paste" (a list
// of two bools: paste button, paste replaces) and "op-import" (a list of
// texts: "true", data tag, total-lines tag, current-line tag).
//
// Without a screen (no QApplication) the action is refused as well.
//
// GUI thread only; a process-wide singleton.
class KFileSysActionProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    static KFileSysActionProcessor *instance();

    void resetTitle();
    void setSupportedKActionList() override;
    void process(QString name, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;
    Outcome lastOutcome() const override { return m_verdict.outcome(); }

    // Link id -> link; not owned.
    void setCommunicatorInterfaces(QMap<int, CommunicatorInterface *> links) { m_links = links; }

signals:
    void addGlobalWidget(QWidget *widget, QPoint position);

protected slots:
    // Writes `byteArray` to the tag through its link; nothing without one.
    void sendData(int tag, QByteArray byteArray);

private:
    explicit KFileSysActionProcessor(QObject *parent = nullptr);

    QString m_title;
    QString m_shortTitle;
    QMap<int, CommunicatorInterface *> m_links;
    ActionVerdict m_verdict;

    static KFileSysActionProcessor *m_ins;
};

#endif // KFILESYSACTIONPROCESSOR_H

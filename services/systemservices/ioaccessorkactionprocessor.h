#ifndef IOACCESSORKACTIONPROCESSOR_H
#define IOACCESSORKACTIONPROCESSOR_H

#include "kaction.h"
#include "kactionprocessor.h"
#include "processinstance.h"
#include "servicetagwrites.h"

#include <QMap>
#include <QObject>

class CommunicatorCommand;
class CommunicatorInterface;

// "PLC Service": turns the tag-access actions of screens and services into
// link operations. WriteData queues a write without read-back, WriteDataRead
// one with read-back, AddValue adds to a tag's value within a limit, ReadData
// answers through the caller's buffer within the call (from the link's last
// value alone when it says "CacheOnly"), WriteDynamicData opens
// the on-screen keyboard for a tag (which writes the value later through
// WriteDataRead). Writes pause the delivering thread for 100 ms unless the
// action says "noSleep", so that one sender's writes are spaced. The writes
// go through the actions' service writer: one to a station in error waits
// for it, and a refusal or a write its station never took is told in the
// message center with the tag and the reason.
//
// Runs in the thread that delivers the action (the GUI thread). The link
// map is set by the host once link control has made the links.
class IOAccessorKActionProcessor : public QObject,
                                   public KActionProcessor,
                                   public ProcessInstance<IOAccessorKActionProcessor>
{
    Q_OBJECT

public:
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString context) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;

    // Link id -> link; not owned.
    void setCommunicatorInterfaces(QMap<int, CommunicatorInterface *> links);

public slots:
    // WriteData of the package's first item; then the emitting object is
    // deleted. Only for signal connections.
    void writeDynamicData(KACTION_PACKDATA package);

private:
    friend class ProcessInstance<IOAccessorKActionProcessor>;

    IOAccessorKActionProcessor();

    void processWriteDataWithRead(const QMap<QString, QVariant> &parameters);
    void processWriteData(const QMap<QString, QVariant> &parameters);
    void processWriteDynamicData(const QMap<QString, QVariant> &parameters);
    void processIncreaseValue(const QMap<QString, QVariant> &parameters);
    void processReadData(const QMap<QString, QVariant> &parameters);

    CommunicatorInterface *link(int linkId) const { return m_links.value(linkId); }
    // Writes the command and bytes of a write action; false, writing
    // nothing, without bytes or without its link.
    bool writeAction(const QMap<QString, QVariant> &parameters, bool readBack);

    QMap<int, CommunicatorInterface *> m_links;
    ServiceTagWrites m_writes{QStringLiteral("Actions"), this};
};

#endif // IOACCESSORKACTIONPROCESSOR_H

#ifndef DEVICEINFORMATIONTABLESOURCEMODEL_H
#define DEVICEINFORMATIONTABLESOURCEMODEL_H

#include "ktablemodelinterface.h"

#include <QMap>

class Communicator;
class CommunicatorInterface;

// The rows of the device information table: one per station of every
// device link, with the link's name, the station, the driver, the panel
// port, the IP address and the serial parameters. The rows of a link show
// its stations in ascending station id order. Texts are read from the
// links on every dataAt; the model emits nothing on its own, so the table
// sees new rows when it asks again. GUI thread only.
class DeviceInformationTableSourceModel : public KTableModelInterface
{
    Q_OBJECT

public:
    // The process-wide model, made on the first call; it is never deleted.
    static DeviceInformationTableSourceModel *instance();

    explicit DeviceInformationTableSourceModel(QObject *parent = nullptr);

    // The links by link id (not owned). Only device links give rows.
    void setCommunicatorsMap(const QMap<int, CommunicatorInterface *> &links);
    void initCommunicators();

    int rowCount() override;
    int columnCount() override;
    QList<QString> headStrings() override;
    QString dataAt(int row, int col) override;

public slots:
    void slotRowCountChanged();
    void slotRowChanged(int index);
    void slotDataClear();

private:
    static Communicator *deviceLink(CommunicatorInterface *link);
    // The link of a row and the row's position among the link's rows.
    Communicator *linkOfRow(int row, int &position) const;
    static QString cellText(Communicator *link, int position, int col);

    QList<QString> m_heads;
    QMap<int, CommunicatorInterface *> m_communicators;
    QMap<int, int> m_nodeCounts;
};

#endif // DEVICEINFORMATIONTABLESOURCEMODEL_H

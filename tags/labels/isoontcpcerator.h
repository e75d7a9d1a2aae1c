#ifndef ISOONTCPCERATOR_H
#define ISOONTCPCERATOR_H

#include "dynamiclabelcreatorinterface.h"

#include <QRegExp>

// Siemens S7 data blocks DB1 to DB2047: DBn.DBXbyte.bit, DBn.DBBbyte,
// DBn.DBWbyte, DBn.DBDbyte and byte-addressed DBn.DBXbyte.
class IsoOnTcpCerator : public DynamicLabelCreatorInterface
{
public:
    IsoOnTcpCerator();

    bool getNewLabelData(const QString &address, tagDynamicLabelData &data) override;

private:
    QRegExp m_dataBlockBit;
    QRegExp m_dataBlockWord;
};

#endif // ISOONTCPCERATOR_H

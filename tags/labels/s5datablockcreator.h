#ifndef S5DATABLOCKCREATOR_H
#define S5DATABLOCKCREATOR_H

#include "dynamiclabelcreatorinterface.h"

#include <QRegExp>

// Siemens S5 data blocks DB0 to DB255, addressed in 16-bit data words:
// DBn.DBWword, DBn.DBDword and the bits DBn.DBXword.bit (bit 0 to 15).
class S5DataBlockCreator : public DynamicLabelCreatorInterface
{
public:
    S5DataBlockCreator();

    bool getNewLabelData(const QString &address, tagDynamicLabelData &data) override;

private:
    QRegExp m_dataBlockBit;
    QRegExp m_dataBlockWord;
};

#endif // S5DATABLOCKCREATOR_H

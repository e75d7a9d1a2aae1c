#ifndef DF1CREATOR_H
#define DF1CREATOR_H

#include "dynamiclabelcreatorinterface.h"

#include <QRegExp>

// Allen-Bradley data files 9 to 255 of the kinds B (bits), C (counters),
// F (floats), N (integers) and T (timers): elements, bits of words, timer
// and counter status bits and their ACC and PRE values.
class DF1Creator : public DynamicLabelCreatorInterface
{
public:
    DF1Creator();

    bool getNewLabelData(const QString &address, tagDynamicLabelData &data) override;

private:
    QRegExp m_counterStatusBit;
    QRegExp m_timerStatusBit;
    QRegExp m_timerCounterValue;
    QRegExp m_bitOfWord;
    QRegExp m_fileElement;
};

#endif // DF1CREATOR_H

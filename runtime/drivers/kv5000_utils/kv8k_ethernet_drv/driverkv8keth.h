#ifndef DRIVERKV8KETH_H
#define DRIVERKV8KETH_H

#include "driverkv5keth.h"

// Keyence KV-8000, KV-7500 and KV-7300 over Ethernet: the KV-5000 driver
// with the later models' number formats, which have no high-speed counters
// CTH, CTC and PCTC.
class DriverKV8kEth : public DriverKV5kEth
{
    Q_OBJECT

public:
    DriverKV8kEth();
    ~DriverKV8kEth() override;

    QString name() override;
};

#endif // DRIVERKV8KETH_H

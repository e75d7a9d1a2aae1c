#ifndef BRIDGEADDRESS_H
#define BRIDGEADDRESS_H

#include <QString>

#include <cstdint>
#include <optional>

// A tag address of the bridge: "TYPE.INSTANCE.PROPERTY", the type one of
// OD, AI, BI, AV, BV, MSI, MSO, MSV (any case), both numbers decimal. AI.1.85 names the
// present value (85) of analog input 1.
struct BridgeAddress
{
    uint32_t type = 0;
    uint32_t instance = 0;
    uint32_t property = 0;

    // Empty for a type not in the table, fewer than three fields or a
    // field that is not a number.
    static std::optional<BridgeAddress> parse(const QString &text);

    // The address with the type as its number: AI.1.85 gives "0.1.85".
    QString digitForm() const;
    // The object alone: AI.1.85 gives "0.1".
    QString objectKey() const;
};

#endif // BRIDGEADDRESS_H

/*
 * Keeps a bit mask of the 64-bit tag data types seen at each address of one link and judges an
 * address by its mask. Loading feeds the database rows through add, which keys them by digit form,
 * so "ai.1.85" and "AI.1.85" share the entry "0.1.85".
 */
#include "bridgewholenumbertags.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The project's tag data types of 64 bits.
constexpr int DoubleTag = 9;
constexpr int Int64Tag = 10;
constexpr int UInt64Tag = 11;

constexpr unsigned int bitOf(int type)
{
    return 1u << type;
}

constexpr unsigned int WholeNumberBits = bitOf(Int64Tag) | bitOf(UInt64Tag);

} // namespace

BridgeWholeNumberTags BridgeWholeNumberTags::load(const QString &databasePath, const QString &connectionName,
                                                  int linkId)
{
    BridgeWholeNumberTags tags;
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which must not find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(databasePath);
        // Without read-only mode SQLite would create an empty database at a missing path.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT address, data_type FROM custom_tag_table WHERE connector_id = ? "
                                         "AND data_type IN (?, ?, ?)"));
            for (const QVariant &value : {QVariant(linkId), QVariant(DoubleTag), QVariant(Int64Tag), QVariant(UInt64Tag)})
                query.addBindValue(value);
            if (query.exec()) {
                while (query.next())
                    tags.add(query.value(0).toString(), query.value(1).toInt());
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    return tags;
}

void BridgeWholeNumberTags::add(const QString &address, int tagDataType)
{
    const std::optional<BridgeAddress> parsed = BridgeAddress::parse(address);
    // Types accumulate: a Double tag (512) and an Int64 tag (1024) give 1536, which kindOf reports
    // as Conflicting.
    if (parsed && (tagDataType == DoubleTag || tagDataType == Int64Tag || tagDataType == UInt64Tag))
        m_types[parsed->digitForm()] |= bitOf(tagDataType);
}

BridgeWholeNumberTags::Kind BridgeWholeNumberTags::kindOf(const BridgeAddress &address) const
{
    // An address without an entry yields 0 and so Kind::None.
    const unsigned int types = m_types.value(address.digitForm());
    if (types & bitOf(DoubleTag))
        return types & WholeNumberBits ? Kind::Conflicting : Kind::None;
    // Tested before UInt64, so an address with both integer types counts as Signed.
    if (types & bitOf(Int64Tag))
        return Kind::Signed;
    return types & bitOf(UInt64Tag) ? Kind::Unsigned : Kind::None;
}

QStringList BridgeWholeNumberTags::conflicting() const
{
    QStringList addresses;
    for (auto it = m_types.cbegin(); it != m_types.cend(); ++it) {
        if ((it.value() & bitOf(DoubleTag)) && (it.value() & WholeNumberBits))
            addresses.append(it.key());
    }
    // QHash iterates in no fixed order.
    addresses.sort();
    return addresses;
}

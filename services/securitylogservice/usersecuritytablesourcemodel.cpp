/*
 * Adapts the security service's query model to the table interface, with fixed headings that also
 * set the column count. The service sets the source first and then calls for a redraw through the
 * slots, which only emit signals and keep no state.
 */
#include "usersecuritytablesourcemodel.h"

#include <QSqlRecord>

namespace {

constexpr int PasswordColumn = 1;
const QString PasswordMask = QStringLiteral("******");

} // namespace

UserSecurityTableSourceModel::UserSecurityTableSourceModel()
    : heads({tr("User ID"), tr("Password"), tr("User Group"), tr("Edit")})
{
}

UserSecurityTableSourceModel *UserSecurityTableSourceModel::instance()
{
    static UserSecurityTableSourceModel *model = new UserSecurityTableSourceModel;
    return model;
}

void UserSecurityTableSourceModel::setQSqlQueryModel(QSqlQueryModel *model)
{
    queryModel = model;
}

int UserSecurityTableSourceModel::rowCount()
{
    return queryModel ? queryModel->rowCount() : 0;
}

int UserSecurityTableSourceModel::columnCount()
{
    return heads.size();
}

QList<QString> UserSecurityTableSourceModel::headStrings()
{
    return heads;
}

QString UserSecurityTableSourceModel::dataAt(int row, int col)
{
    // Tested before the source, so the stored password is not read here and the mask appears even
    // with no source or for a row that does not exist.
    if (col == PasswordColumn)
        return PasswordMask;
    if (!queryModel)
        return QString();
    return queryModel->record(row).value(col).toString();
}

void UserSecurityTableSourceModel::slotRowCountChanged()
{
    emit rowCountChanged();
}

void UserSecurityTableSourceModel::slotRowChanged(int index)
{
    emit rowChanged(index);
    emit rowCountChanged();
}

void UserSecurityTableSourceModel::slotDataClear()
{
    emit rowCountChanged();
}

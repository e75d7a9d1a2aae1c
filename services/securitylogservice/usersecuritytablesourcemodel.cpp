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

QColor UserSecurityTableSourceModel::rowBackgroundColorAt(int)
{
    return QColor();
}

QColor UserSecurityTableSourceModel::rowFontColorAt(int)
{
    return QColor();
}

bool UserSecurityTableSourceModel::isCustomRowBackground(int)
{
    return false;
}

bool UserSecurityTableSourceModel::isCustomRowFontColor(int)
{
    return false;
}

QString UserSecurityTableSourceModel::dataAt(int row, int col)
{
    if (col == PasswordColumn)
        return PasswordMask;
    if (!queryModel)
        return QString();
    return queryModel->record(row).value(col).toString();
}

QString UserSecurityTableSourceModel::detailAt(int)
{
    return QString();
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

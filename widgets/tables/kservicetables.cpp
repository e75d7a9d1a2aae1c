/*
 * Gives the recipe, device and user tables their heads and preview rows on top of KTable, which
 * does the painting and paging. Only the recipe table adds stored data, its id, placed behind the
 * KTable part in both streams. Only the user table changes the mouse handling.
 */
#include "kservicetables.h"

#include "kdatastream.h"
#include "ktablepreviewmodels.h"

#include <QDebug>
#include <QMouseEvent>

// ---- Recipe -------------------------------------------------------------

KRecipeTable::KRecipeTable(QWidget *parent)
    : KTable(2, parent)
{
}

QStringList KRecipeTable::defaultHeadNames()
{
    return {tr("ID"), tr("Name")};
}

KTableModelInterface *KRecipeTable::previewSource()
{
    return RecipeSampleModel::instance();
}

void KRecipeTable::widgetStreamExport(KDataStream &stream)
{
    KTable::widgetStreamExport(stream);
    // Must stay behind the base part, where widgetStreamImport reads it.
    stream << m_recipeId;
}

void KRecipeTable::widgetStreamImport(KDataStream &stream)
{
    KTable::widgetStreamImport(stream);
    stream >> m_recipeId;
}

void KRecipeTable::compileDataExport(KDataStream &stream)
{
    KTable::compileDataExport(stream);
    stream << m_recipeId;
}

void KRecipeTable::initWidget(KDataStream &stream)
{
    KTable::initWidget(stream);
    // The counterpart of compileDataExport: the base record has to be consumed first for the id to
    // be next in the stream.
    stream >> m_recipeId;
}

// ---- Device information -------------------------------------------------

KDeviceInformationTable::KDeviceInformationTable(QWidget *parent)
    : KTable(9, parent)
{
}

QStringList KDeviceInformationTable::defaultHeadNames()
{
    // One head for each of the nine columns set in the constructor, in column order.
    return {tr("Link ID"),   tr("Display Name"), tr("Driver"),    tr("HMI Port"), tr("IP"),
            tr("Baud Rate"), tr("Parity"),       tr("Data Bits"), tr("Stop Bits")};
}

KTableModelInterface *KDeviceInformationTable::previewSource()
{
    return DeviceInformationSampleModel::instance();
}

// ---- Users --------------------------------------------------------------

KUserSecurityTable::KUserSecurityTable(QWidget *parent)
    : KTable(4, parent)
{
}

QStringList KUserSecurityTable::defaultHeadNames()
{
    return {tr("User ID"), tr("Password"), tr("User Group"), tr("Edit")};
}

KTableModelInterface *KUserSecurityTable::previewSource()
{
    return UserSecuritySampleModel::instance();
}

void KUserSecurityTable::mousePressEvent(QMouseEvent *event)
{
    // mousePressRow divides by the row height.
    if (rowHeight() == 0)
        return;
    const int row = mousePressRow(event->pos().y());
    const int column = mousePressColumn(event->pos().x());
    const int head = hadHead() ? 1 : 0;
    // Column 0 stands for the modify column as well as for the space right of the last column.
    if ((hadHead() && row == 0) || column == 0)
        return;
    // From grid row to data index: with a head, grid row 3 on a page starting at 10 gives 3 - 1 +
    // 10 = 12.
    qDebug() << "mousePressEvent" << "pressed row:" << row - head + currentPageDataStartIndex();
}

#include "kmaterialpanels.h"

#include "listitemlabel.h"

#include <QDir>

KMaterialPanel::KMaterialPanel(const QString &folder, QWidget *parent)
    : QListWidget(parent)
    , m_folder(folder)
{
    initMaterialImage();
    setObjectName(QStringLiteral("material"));
    setFrameStyle(0);
    setViewMode(QListView::IconMode);
    setIconSize(pictureSize());
    setDragEnabled(false);
    // Once, however often the panel shows: one click, one pick.
    connect(this, &QListWidget::clicked, this, &KMaterialPanel::clickSubPopup);
}

void KMaterialPanel::initMaterialImage()
{
    const QDir folder(m_folder);
    for (const QString &name : folder.entryList(QDir::Files, QDir::NoSort)) {
        const QPixmap picture(folder.filePath(name));
        m_pictures.append(picture.scaled(pictureSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}

void KMaterialPanel::initMaterialMenu()
{
    // A picture that did not load shows as an empty square, so that its
    // row takes its place in the grid and can be picked like the others.
    QPixmap empty(pictureSize());
    empty.fill(Qt::transparent);
    for (const QPixmap &picture : qAsConst(m_pictures)) {
        auto *item = new QListWidgetItem(this);
        item->setData(Qt::DecorationRole, picture.isNull() ? empty : picture);
        auto *holder = new ListItemLabel;
        setItemWidget(item, holder);
        connect(holder, qOverload<QPixmap>(&ListItemLabel::enterItemLabel), this, &KMaterialPanel::enterMaterial);
    }
}

void KMaterialPanel::clickSubPopup(const QModelIndex &modelIndex)
{
    const int row = modelIndex.row();
    if (row >= 0 && row < m_pictures.size())
        emit chooseMaterial(row, m_pictures.at(row));
}

void KMaterialPanel::showEvent(QShowEvent *event)
{
    initMaterialMenu();
    QListWidget::showEvent(event);
}

void KMaterialPanel::hideEvent(QHideEvent *event)
{
    clear();
    QListWidget::hideEvent(event);
}

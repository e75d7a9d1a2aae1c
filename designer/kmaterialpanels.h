#ifndef KMATERIALPANELS_H
#define KMATERIALPANELS_H

#include <QListWidget>
#include <QModelIndex>
#include <QPixmap>
#include <QVector>

// A drop-down of material pictures, 120 by 120 icons of the pictures in a
// folder (the library's texture pictures unless told another), read once
// when the panel is made. Its items exist only while it shows. A click
// reports the row and the picture; the editor makes a texture of it.
class KMaterialPanel : public QListWidget
{
    Q_OBJECT

public:
    static QString libraryFolder() { return QStringLiteral(":/lib/images/back/"); }
    static QSize pictureSize() { return QSize(120, 120); }

    void initMaterialImage();
    void initMaterialMenu();
    // In the order the folder lists them; a file that does not load is a
    // null picture in its row.
    QVector<QPixmap> pictures() const { return m_pictures; }

public slots:
    void clickSubPopup(const QModelIndex &modelIndex);

signals:
    void chooseMaterial(int row, QPixmap pic);
    void enterMaterial(QPixmap pic);

protected:
    KMaterialPanel(const QString &folder, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_folder;
    QVector<QPixmap> m_pictures;
};

// The material panel of the fill button.
class KColorMaterialPanel : public KMaterialPanel
{
    Q_OBJECT

public:
    explicit KColorMaterialPanel(QWidget *parent = nullptr, const QString &folder = libraryFolder())
        : KMaterialPanel(folder, parent)
    {
    }
};

// The material panel of the border button.
class KBorderMaterialPanel : public KMaterialPanel
{
    Q_OBJECT

public:
    explicit KBorderMaterialPanel(QWidget *parent = nullptr, const QString &folder = libraryFolder())
        : KMaterialPanel(folder, parent)
    {
    }
};

#endif // KMATERIALPANELS_H

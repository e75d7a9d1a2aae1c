#ifndef KCOLORSTYLEPANEL_H
#define KCOLORSTYLEPANEL_H

#include <QColor>
#include <QHash>
#include <QList>
#include <QListWidget>
#include <QDesignerFormEditorInterface>
#include <QPointer>
#include <QVector>

class KStandardColorTheme;

// The list from which the user picks a form's colour theme: one row per
// theme with its base colours and its display name. Hovering a row reports
// its colours, a click its display name, colours and row; shown in an
// editor, it selects the theme of the active form.
class KColorStylePanel : public QListWidget
{
    Q_OBJECT

public:
    // Every theme of the colour-theme manager.
    explicit KColorStylePanel(QDesignerFormEditorInterface *core, QWidget *parent = nullptr);
    KColorStylePanel(const QList<KStandardColorTheme *> &themes, QWidget *parent = nullptr);

    void setCore(QDesignerFormEditorInterface *core) { m_core = core; }
    QList<KStandardColorTheme *> getColorThemes() const { return m_themes; }
    // The rows are not rebuilt.
    void setColorThemes(const QList<KStandardColorTheme *> &themes) { m_themes = themes; }
    int getListIndex() const { return currentRow(); }
    // The display name of a theme's internal name; a name the table does not
    // know is shown as it is.
    QString getTrColorThemeName(const QString &internalName) const;

public slots:
    void setListIndex(int index) { setCurrentRow(index); }

signals:
    void listItemClicked(QString theme, QVector<QColor> baseColors);
    void listItemClicked(int row);
    void mouseEnter(QVector<QColor> baseColors);
    void mouseLeave();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void listItemClick(const QModelIndex &modelIndex);

private:
    void initThemeMap();
    void init();
    void selectActiveFormTheme();

    QList<KStandardColorTheme *> m_themes;
    QHash<QString, QString> m_themeNames;
    QPointer<QDesignerFormEditorInterface> m_core;
};

#endif // KCOLORSTYLEPANEL_H

#ifndef KFORMWINDOWEXTRAS_H
#define KFORMWINDOWEXTRAS_H

#include "hmiscreenform.h"
#include "kdesigngrid.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

class DecorationInterface;
class QDesignerFormWindowInterface;
class QIODevice;

// What a form window of the editor holds beside Qt's form window: the
// screen it edits (category, id, content view, colour theme, background
// screen, macros), the host's decoration with the rectangle it paints in,
// and the colour of the grid points. One lives as a child of each form
// window; the decoration is not owned.
//
// It is the form as the project model's screen items see it: an item
// watching it is in editor mode until the form window goes.
class KFormWindowExtras : public QObject, public HMIScreenForm
{
    Q_OBJECT

public:
    // The extras of `formWindow`, made on first use; null for null.
    static KFormWindowExtras *of(QDesignerFormWindowInterface *formWindow);

    QDesignerFormWindowInterface *formWindow() const { return m_formWindow; }

    QString colorThemeName() const { return m_colorThemeName; }
    void setColorThemeName(const QString &name);
    QString backgroundScreenUri() const { return m_backgroundScreenUri; }
    void setBackgroundScreenUri(const QString &uri) { m_backgroundScreenUri = uri; }

    QObject *formObject() override { return this; }
    QString fileName() const override;
    void setFileName(const QString &name) override;
    // The form text with its backgrounds stored as "QWidget", the
    // properties of the system's kinds included, with CR LF line ends when
    // the form asks for them. Read and write forms through here, not through
    // the form window, whose reader and writer know only Qt's kinds.
    QString contents() const override;
    // Shows why a form cannot be read in a message box.
    bool setContents(const QString &text) override;
    // Reads the form with the system's document classes, so that the editor
    // opens every form the form builder reads: the properties of the
    // system's kinds are held aside while Qt's form window builds the rest,
    // then set on their objects by name. False, with `errorMessage` set, for
    // a form that cannot be read.
    bool setContents(QIODevice &device, QString *errorMessage);
    QWidget *mainContainer() const override;
    bool isManaged(QWidget *widget) const override;
    bool isDirty() const override;
    void setDirty(bool dirty) override;
    // The content view is the frame of the form's screen widget.
    QRect screenContentView() const override { return m_contentView; }
    void setScreenContentView(const QRect &view) override;
    QString screenColorTheme() const override { return colorThemeName(); }
    void setScreenColorTheme(const QString &theme) override { setColorThemeName(theme); }
    MacroMap screenMacroMap() const override { return m_macros; }
    void setScreenMacroMap(const MacroMap &macros) override { m_macros = macros; }
    QString screenCategory() const override { return m_category; }
    void setScreenCategory(const QString &category) override { m_category = category; }
    QString screenBackground() const override { return backgroundScreenUri(); }
    void setScreenBackground(const QString &uri) override { setBackgroundScreenUri(uri); }
    int formScreenId() const override { return m_screenId; }
    void setFormScreenId(int id) override { m_screenId = id; }
    QPixmap takeScreenPicture() override;
    QPixmap takeScreenPictureWithTheme(const QString &theme) override;

    // Attaching a decoration neither repaints nor tells the previous one.
    DecorationInterface *getDecoration() const { return m_decoration; }
    void setDecoration(DecorationInterface *decoration) { m_decoration = decoration; }
    QRect decorationRect() const { return m_decorationRect; }
    void setDecorationRect(const QRect &rect) { m_decorationRect = rect; }

    // The form window's grid, with the colour its points are drawn in.
    KDesignGrid grid() const;
    void setGrid(const KDesignGrid &grid);

signals:
    void colorThemeChanged(const QString &name);

private:
    explicit KFormWindowExtras(QDesignerFormWindowInterface *formWindow);
    QHash<QString, QString> addPageMethods() const;

    QDesignerFormWindowInterface *m_formWindow;
    QString m_colorThemeName;
    QString m_backgroundScreenUri;
    DecorationInterface *m_decoration = nullptr;
    QRect m_decorationRect;
    QColor m_gridColour = KDesignGrid().colour;
    QRect m_contentView;
    MacroMap m_macros;
    QString m_category;
    int m_screenId = -1;
};

#endif // KFORMWINDOWEXTRAS_H

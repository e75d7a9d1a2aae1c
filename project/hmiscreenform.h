#ifndef HMISCREENFORM_H
#define HMISCREENFORM_H

#include <QMap>
#include <QPair>
#include <QPixmap>
#include <QRect>
#include <QString>

class QObject;
class QWidget;

// The screen as an editor form shows it: what a screen item reads from and
// writes to the form window it watches. The editor side implements it for
// Qt Designer's form windows; the runtime never does, so the project model
// needs no Designer library.
class HMIScreenForm
{
public:
    using MacroMap = QMap<int, QPair<bool, QString>>;

    virtual ~HMIScreenForm() = default;

    // The object whose destruction ends the watch.
    virtual QObject *formObject() = 0;

    virtual QString fileName() const = 0;
    virtual void setFileName(const QString &name) = 0;
    // The form text, with the line ends the form asks for.
    virtual QString contents() const = 0;
    virtual bool setContents(const QString &text) = 0;
    virtual QWidget *mainContainer() const = 0;
    virtual bool isManaged(QWidget *widget) const = 0;
    virtual bool isDirty() const = 0;
    virtual void setDirty(bool dirty) = 0;

    virtual QRect screenContentView() const = 0;
    virtual void setScreenContentView(const QRect &view) = 0;
    virtual QString screenColorTheme() const = 0;
    virtual void setScreenColorTheme(const QString &theme) = 0;
    virtual MacroMap screenMacroMap() const = 0;
    virtual void setScreenMacroMap(const MacroMap &macros) = 0;
    virtual QString screenCategory() const = 0;
    virtual void setScreenCategory(const QString &category) = 0;
    virtual QString screenBackground() const = 0;
    virtual void setScreenBackground(const QString &uri) = 0;
    virtual int formScreenId() const = 0;
    virtual void setFormScreenId(int id) = 0;

    // The screen's picture, without the grid; in the given colour theme.
    virtual QPixmap takeScreenPicture() = 0;
    virtual QPixmap takeScreenPictureWithTheme(const QString &theme) = 0;
};

#endif // HMISCREENFORM_H

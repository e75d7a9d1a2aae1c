#include "kformwindowextras.h"

#include "kdesignerwidget.h"
#include "systemkindforms.h"

#include "messageboxhook.h"

#include <QBuffer>
#include <QDesignerFormWindowInterface>

#include <QDesignerFormEditorInterface>
#include <QtDesigner/private/formwindowbase_p.h>
#include <QtDesigner/private/pluginmanager_p.h>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QtDesigner/private/grid_p.h>

namespace {

const char *const ExtrasObjectName = "__k_form_window_extras";

qdesigner_internal::FormWindowBase *formWindowBase(QDesignerFormWindowInterface *formWindow)
{
    return qobject_cast<qdesigner_internal::FormWindowBase *>(formWindow);
}

} // namespace

KFormWindowExtras *KFormWindowExtras::of(QDesignerFormWindowInterface *formWindow)
{
    if (!formWindow)
        return nullptr;
    if (auto *extras = formWindow->findChild<KFormWindowExtras *>(QLatin1String(ExtrasObjectName),
                                                                  Qt::FindDirectChildrenOnly))
        return extras;
    return new KFormWindowExtras(formWindow);
}

KFormWindowExtras::KFormWindowExtras(QDesignerFormWindowInterface *formWindow)
    : QObject(formWindow)
    , m_formWindow(formWindow)
{
    setObjectName(QLatin1String(ExtrasObjectName));
}

void KFormWindowExtras::setColorThemeName(const QString &name)
{
    if (name == m_colorThemeName)
        return;
    m_colorThemeName = name;
    // The screen's widgets take their colours from the theme as they paint:
    // what is on screen is painted again.
    if (QWidget *screen = mainContainer())
        screen->update();
    emit colorThemeChanged(name);
}

KDesignGrid KFormWindowExtras::grid() const
{
    KDesignGrid grid;
    grid.colour = m_gridColour;
    if (qdesigner_internal::FormWindowBase *base = formWindowBase(m_formWindow)) {
        const qdesigner_internal::Grid &designerGrid = base->designerGrid();
        grid.visible = base->gridVisible();
        grid.snapX = designerGrid.snapX();
        grid.snapY = designerGrid.snapY();
        grid.deltaX = designerGrid.deltaX();
        grid.deltaY = designerGrid.deltaY();
    }
    return grid;
}

void KFormWindowExtras::setGrid(const KDesignGrid &grid)
{
    m_gridColour = grid.colour;
    if (qdesigner_internal::FormWindowBase *base = formWindowBase(m_formWindow)) {
        qdesigner_internal::Grid designerGrid;
        designerGrid.setVisible(grid.visible);
        designerGrid.setSnapX(grid.snapX);
        designerGrid.setSnapY(grid.snapY);
        designerGrid.setDeltaX(grid.deltaX);
        designerGrid.setDeltaY(grid.deltaY);
        base->setHasFormGrid(true);
        base->setDesignerGrid(designerGrid);
    }
}

QString KFormWindowExtras::fileName() const
{
    return m_formWindow->fileName();
}

void KFormWindowExtras::setFileName(const QString &name)
{
    m_formWindow->setFileName(name);
}

// Qt's writer takes the page-adding method of a custom container only from
// Qt's own widget database; the editor's has it from the plug-ins.
QHash<QString, QString> KFormWindowExtras::addPageMethods() const
{
    QHash<QString, QString> methods;
    QDesignerPluginManager *plugins = m_formWindow->core()->pluginManager();
    for (QDesignerCustomWidgetInterface *widget : plugins->registeredCustomWidgets()) {
        const QString method = plugins->customWidgetData(widget).xmlAddPageMethod();
        if (!method.isEmpty())
            methods.insert(widget->name(), method);
    }
    return methods;
}

QString KFormWindowExtras::contents() const
{
    QString qtText = m_formWindow->contents();
    // Qt's writer names a form background by its own class; forms store it
    // as the plain widget Qt's own background is stored as.
    qtText.replace(QLatin1String("class=\"KDesignerWidget\""), QLatin1String("class=\"QWidget\""));
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    QString errorMessage;
    QString text;
    if (finishSavedForm(qtText.toUtf8(), mainContainer(), written, &errorMessage, addPageMethods())) {
        text = QString::fromUtf8(written.data());
    } else {
        qWarning("The form is saved without the system's property kinds: %s", qPrintable(errorMessage));
        text = qtText;
    }
    qdesigner_internal::FormWindowBase *base = formWindowBase(m_formWindow);
    if (base && base->lineTerminatorMode() == qdesigner_internal::FormWindowBase::CRLFLineTerminator)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

bool KFormWindowExtras::setContents(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QString errorMessage;
    if (setContents(device, &errorMessage))
        return true;
    MessageBoxHook::warning(m_formWindow, tr("Load Failed"), errorMessage);
    return false;
}

bool KFormWindowExtras::setContents(QIODevice &device, QString *errorMessage)
{
    const QByteArray text = device.readAll();
    QBuffer source;
    source.setData(text);
    source.open(QIODevice::ReadOnly);
    const PreparedForm form = prepareForm(source);
    if (!form.ok) {
        if (errorMessage)
            *errorMessage = form.errorMessage;
        return false;
    }
    QBuffer document;
    document.setData(form.document);
    document.open(QIODevice::ReadOnly);
    if (!m_formWindow->setContents(&document, errorMessage))
        return false;
    setHeldProperties(mainContainer(), form.held);
    // The document was written anew; the line ends are the form's own.
    if (qdesigner_internal::FormWindowBase *base = formWindowBase(m_formWindow)) {
        base->setLineTerminatorMode(text.contains("\r\n") ? qdesigner_internal::FormWindowBase::CRLFLineTerminator
                                                           : qdesigner_internal::FormWindowBase::LFLineTerminator);
    }
    return true;
}

QWidget *KFormWindowExtras::mainContainer() const
{
    return m_formWindow->mainContainer();
}

bool KFormWindowExtras::isManaged(QWidget *widget) const
{
    return m_formWindow->isManaged(widget);
}

bool KFormWindowExtras::isDirty() const
{
    return m_formWindow->isDirty();
}

void KFormWindowExtras::setDirty(bool dirty)
{
    m_formWindow->setDirty(dirty);
}

void KFormWindowExtras::setScreenContentView(const QRect &view)
{
    m_contentView = view;
    if (auto *screen = qobject_cast<KDesignerWidget *>(mainContainer()))
        screen->setFrame(view);
}

QPixmap KFormWindowExtras::takeScreenPicture()
{
    QWidget *screen = mainContainer();
    if (!screen)
        return QPixmap();
    // The picture shows the screen, not the editor's grid.
    const KDesignGrid shown = grid();
    KDesignGrid hidden = shown;
    hidden.visible = false;
    setGrid(hidden);
    const QPixmap picture = m_contentView.isValid() ? screen->grab(m_contentView) : screen->grab();
    setGrid(shown);
    return picture;
}

QPixmap KFormWindowExtras::takeScreenPictureWithTheme(const QString &theme)
{
    const QString own = m_colorThemeName;
    m_colorThemeName = theme;
    const QPixmap picture = takeScreenPicture();
    m_colorThemeName = own;
    return picture;
}

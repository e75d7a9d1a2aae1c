#include "kcontainercollection.h"

#include "kcontainerplugins.h"

KContainerCollection::KContainerCollection(QObject *parent)
    : QObject(parent)
    , m_widgets{new KDialogPlugin(this), new KGroupBoxPlugin(this), new KPanelPlugin(this), new KTabPlugin(this)}
{
}

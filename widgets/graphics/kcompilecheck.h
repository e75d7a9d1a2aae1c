#ifndef KCOMPILECHECK_H
#define KCOMPILECHECK_H

#include <QSize>
#include <QStringList>

// The project compiler's view of the panel it compiles for. The compiling
// application sets the size of the panel's screen content; on the panel
// itself none is set, and every size check passes.
namespace KCompileCheck {

void setPanelContentSize(const QSize &size);
QSize panelContentSize();

// False, with "<name> is not supported with this model." added to `errors`,
// when the panel's content has fewer pixels than `size` (areas compared).
bool checkPanelSize(const QString &name, QStringList &errors, const QSize &size);

} // namespace KCompileCheck

#endif // KCOMPILECHECK_H

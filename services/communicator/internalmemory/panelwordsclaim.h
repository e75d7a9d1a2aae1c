#ifndef PANELWORDSCLAIM_H
#define PANELWORDSCLAIM_H

#include <QString>

// The claim of one runtime to the volatile words of a segment key (one
// root folder): a lock file in the temporary folder, held while the
// process lives and taken over from a process that died. A second runtime
// on the same root folder would clear the first one's words as it starts
// and then share them (a URL, a setpoint, a counter written by one changes
// the other's), untold; it finds the words claimed instead. Helper
// programs that attach the segment claim nothing. Thread-safe.
namespace PanelWordsClaim {

// Claims `key` for this process; claiming it again is true. False, with
// the holder told in `why`, when another live process holds it.
bool claim(const QString &key, QString *why);

} // namespace PanelWordsClaim

#endif // PANELWORDSCLAIM_H

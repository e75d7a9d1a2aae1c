#ifndef CODEEDITORKINDS_H
#define CODEEDITORKINDS_H

// Makes the code editor known to the widget factory and the form builder.
namespace CodeEditorKinds {

void registerMissingKinds();

} // namespace CodeEditorKinds

#endif // CODEEDITORKINDS_H

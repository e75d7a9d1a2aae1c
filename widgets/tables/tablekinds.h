#ifndef TABLEKINDS_H
#define TABLEKINDS_H

// Makes the table classes known to the widget factory and the form
// builder: the plain table and the seven tables over the services.
namespace TableKinds {

void registerMissingKinds();

} // namespace TableKinds

#endif // TABLEKINDS_H

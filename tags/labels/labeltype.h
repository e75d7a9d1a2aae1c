#ifndef LABELTYPE_H
#define LABELTYPE_H

namespace label {

// The numeric class of an address type: the same code as the data type of
// the commands the type makes. Every class other than BitType is a register.
enum Type {
    BitType = 0,
    ByteType = 1,
    WordType = 2,
    DWordType = 3,
    QWordType = 4,
    ReserveType = 5
};

} // namespace label

#endif // LABELTYPE_H

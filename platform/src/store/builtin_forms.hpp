// The spooler's built-in forms. The first 41 keep the standard order, so that a form's position
// counted from 1 is its standard paper number (Letter 1, A4 9, Envelope #10 20 ...); A6 follows.
// Sizes in thousandths of a millimetre; the printable area is the whole form.
#pragma once

#include <cstddef>

namespace plat::store {

struct BuiltinForm {
    const char16_t* name;
    long width;
    long length;
};

extern const BuiltinForm kBuiltinForms[];
extern const size_t kBuiltinFormCount;

} // namespace plat::store

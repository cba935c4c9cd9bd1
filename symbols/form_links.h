// What the identifiers of a form file stand for in the program, as the
// framework's reader takes them when it loads the form: a class name is
// a type seen from the form's unit; an object's name is a field of the
// form's class (of the frame's, inside an "inline" frame); a property name
// is a member of its object's class; a value is a method (an event
// handler) or a field (a component) of the form's class, or else a member
// of the property's enumeration.
//
// Plain functions over an index the caller owns. A name that cannot be
// resolved is left out: never a guess.
#ifndef TARNWICK_SYMBOLS_FORM_LINKS_H_
#define TARNWICK_SYMBOLS_FORM_LINKS_H_

#include <cstdint>
#include <vector>

#include "symbols/form_file.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

struct TFormLink {
  TFormIdent ident;
  TDeclRef decl;  // canonical
  // The name of an object (a component), which must stay unique among
  // the names of its form.
  bool object_name = false;
};

// The identifiers of `form`, the form of unit `u`, that resolve, in the
// order of the text.
std::vector<TFormLink> LinkFormFile(TSymbolIndex& index, uint32_t u,
                                    const TFormFile& form);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_FORM_LINKS_H_

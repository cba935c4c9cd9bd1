// A text form file (.lfm, .dfm) as the framework's ObjectTextToBinary reads
// it: a tree of "object Name: TClass ... end" blocks ("inherited" and
// "inline" too), each with its properties ("Font.Style = [fsBold]"), and
// the identifiers that stand for something of the program: the object
// names, the class names, the property names and the identifier values
// (event handlers, components, enumeration values). Strings, numbers and
// binary data are read past.
//
// A TFormFile is a plain value owned by the caller. It refers to nothing;
// every identifier carries its own place in the text.
#ifndef TARNWICK_SYMBOLS_FORM_FILE_H_
#define TARNWICK_SYMBOLS_FORM_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// An identifier of the form file.
struct TFormIdent {
  std::string text;  // as written
  uint32_t offset = 0;
  uint32_t line = 0;  // 1-based
  uint32_t col = 0;   // 1-based, in bytes
};

// "Name = value": the dotted name, and the identifiers of the value (one
// for "OnClick = Button1Click", the parts of "DataModule1.Source", each
// element of a set or a list).
struct TFormProperty {
  std::vector<TFormIdent> name;
  // Identifier values; a dotted one ("A.B") is its parts in a row with
  // `dotted` set on all but the first.
  struct TValue {
    TFormIdent ident;
    bool dotted = false;  // follows a "." of the value before it
  };
  std::vector<TValue> values;
  // Inside "< item ... end >": a property of a collection's item, not of
  // the object.
  bool in_item = false;
};

struct TFormObject {
  enum class TKind { kObject, kInherited, kInline };
  TKind kind = TKind::kObject;
  TFormIdent name;  // empty text for an object without a name
  TFormIdent class_name;
  uint32_t parent = UINT32_MAX;  // index of the enclosing object
  std::vector<TFormProperty> properties;
};

struct TFormFile {
  std::vector<TFormObject> objects;  // in the order of the text; [0] root
};

enum class TFormReadStatus {
  kRead,
  kBinary,     // a binary form file (TPF0 or a resource header)
  kMalformed,  // `error` says where and why
};

// Reads `text` into `form`. On kMalformed, `*error` is "LINE: WHAT".
TFormReadStatus ReadFormFile(std::string_view text, TFormFile* form,
                             std::string* error);

// True for the extensions of text form files a unit may name with
// {$R *.EXT}: lfm, dfm, xfm, fmx (any letter case, without the dot).
bool IsFormExtension(std::string_view ext);

// The extensions of the form files `unit_text` names with "{$R *.EXT}"
// (or {$RESOURCE ...}, (*$R ...*)), lower case, each once, in order. Every
// such directive counts, active or not, so that a unit that keeps a
// Delphi and a Lazarus form keeps both in step.
std::vector<std::string> FormExtensionsNamedIn(std::string_view unit_text);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_FORM_FILE_H_

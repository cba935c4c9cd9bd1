// Rename plans over tiny projects in memory: "{?}" marks the name asked
// about, "{!}" each other place the new name goes; places in form files,
// which have no comments to mark them with, are listed. Refusals are
// checked word for word.
#include "symbols/rename_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "symbols/testing/mem_project.h"

namespace tarnwick {
namespace {

constexpr const char* kSystem =
    "unit System; interface\n"
    "type TObject = class constructor Create; procedure Free; end;\n"
    "  IUnknown = interface end;\n"
    "implementation\n"
    "constructor TObject.Create; begin end;\n"
    "procedure TObject.Free; begin end;\n"
    "end.\n";
constexpr const char* kObjpas =
    "unit objpas; interface type Integer = LongInt; implementation end.\n";

struct TFile {
  const char* name;
  std::string text;
  bool project = true;  // a unit of the project, not of its libraries
};

// A form unit and its form: a button, a handler, a label without a field.
const std::vector<TFile> kFormFiles = {
    {"p.pas", "program P; uses Unit1; begin end.\n"},
    {"unit1.pas",
     "unit Unit1;\n"
     "interface\n"
     "type\n"
     "  TButton = class(TObject) end;\n"
     "  TForm1 = class(TObject)\n"
     "    Button1: TButton;\n"
     "    procedure Button1Click(Sender: TObject);\n"
     "  end;\n"
     "var Form1: TForm1;\n"
     "implementation\n"
     "{$R *.lfm}\n"
     "procedure TForm1.Button1Click(Sender: TObject);\n"
     "begin Button1.Free; end;\n"
     "end.\n"},
    {"unit1.lfm",
     "object Form1: TForm1\n"
     "  ActiveControl = Button1\n"
     "  object Button1: TButton\n"
     "    OnClick = Button1Click\n"
     "  end\n"
     "  object Label1: TButton\n"
     "  end\n"
     "end\n",
     false},
};

// What a plan says: its places, or its refusals, as
// "FILE:LINE:COL[: REASON]" with FILE relative to the project.
struct TOutcome {
  std::vector<std::string> places;
  std::vector<std::string> refusals;
};

std::string Relative(std::string path) {
  if (path.rfind("Z:\\p\\", 0) == 0) path.erase(0, 5);
  return path;
}

TOutcome Plan(std::vector<TFile> files, const std::string& new_name,
              const std::function<void(TMemFileSystem&)>& change = {}) {
  files.push_back({"system.pp", kSystem, false});
  files.push_back({"objpas.pp", kObjpas, false});
  TMemProject project;
  for (const TFile& f : files) project.Add(f.name, f.text);
  if (change) change(project.fs());
  TSymbolIndex index(project.Sources(), project.Sink());
  std::vector<uint32_t> units;
  for (const TFile& f : files) {
    const std::string name = f.name;
    if (f.project && name.find(".lfm") == std::string::npos)
      units.push_back(index.LoadFile(TMemProject::Path(f.name)));
  }
  std::vector<TMarkedPlace> asked = project.Marked("{?}");
  TOutcome out;
  if (asked.empty()) {
    ADD_FAILURE() << "no {?} in the files";
    return out;
  }
  const TMarkedPlace ask = asked[0];
  const TDeclRef d = DeclarationAt(index, ask.path, ask.line, ask.col);
  TRenameRules rules;
  rules.own = [](const std::string&) { return true; };
  rules.fs = &project.fs();
  const TRenamePlan plan = PlanRename(index, units, d, new_name, rules);
  for (const TSymbolPlace& p : plan.places) {
    out.places.push_back(Relative(p.path) + ":" + std::to_string(p.line) + ":" +
                         std::to_string(p.col));
  }
  for (const TRenameRefusal& r : plan.refusals)
    out.refusals.push_back(RefusalText(r, Relative));
  return out;
}

// The marked places of `files`, and `more`, sorted as plans sort them.
std::vector<std::string> Want(const std::vector<TFile>& files,
                              std::vector<std::string> more = {}) {
  TMemProject project;
  for (const TFile& f : files) project.Add(f.name, f.text);
  std::vector<std::string> want = std::move(more);
  for (const char* marker : {"{?}", "{!}"}) {
    for (const TMarkedPlace& p : project.Marked(marker))
      want.push_back(Relative(p.path) + ":" + std::to_string(p.line) + ":" +
                     std::to_string(p.col));
  }
  std::sort(want.begin(), want.end(),
            [](const std::string& a, const std::string& b) {
              // By file, then by place in it.
              const size_t ca = a.find(':'), cb = b.find(':');
              if (a.substr(0, ca) != b.substr(0, cb)) return a < b;
              const int la = std::stoi(a.substr(ca + 1)),
                        lb = std::stoi(b.substr(cb + 1));
              if (la != lb) return la < lb;
              return std::stoi(a.substr(a.rfind(':') + 1)) <
                     std::stoi(b.substr(b.rfind(':') + 1));
            });
  return want;
}

// `files` with "{?}" put before the `nth` (from 0) whole word `name` in
// the file `file`.
std::vector<TFile> Ask(std::vector<TFile> files, const std::string& file,
                       const std::string& name, int nth = 0) {
  for (TFile& f : files) {
    if (f.name != file) continue;
    size_t at = 0;
    for (int seen = -1;; ++at) {
      at = f.text.find(name, at);
      if (at == std::string::npos) return files;
      const bool word = (at == 0 || !IsNameByte(f.text[at - 1])) &&
                        (at + name.size() >= f.text.size() ||
                         !IsNameByte(f.text[at + name.size()]));
      if (word && ++seen == nth) break;
    }
    f.text.insert(at, "{?}");
  }
  return files;
}

TEST(RenamePlanTest, PlacesOfTheDeclarationAndItsFamily) {
  struct Case {
    const char* label;
    std::vector<TFile> files;
    const char* new_name;
    std::vector<std::string> form_places = {};
  };
  const Case cases[] = {
      {"a global used across units",
       {{"p.pas",
         "program P; uses A;\n"
         "procedure Q; var Count: Integer; begin Count := 1; end;\n"
         "begin {!}Count := A.{!}Count + 1; end.\n"},
        {"a.pas",
         "unit A; interface var {?}Count: Integer;\n"
         "implementation\n"
         "initialization {!}Count := 0;\nend.\n"}},
       "Total"},
      {"one overload, not the other",
       {{"p.pas",
         "program P;\n"
         "procedure {?}Put(A: Integer); overload; begin end;\n"
         "procedure Put(A, B: Integer); overload; begin end;\n"
         "begin {!}Put(1); Put(1, 2); end.\n"}},
       "Emit"},
      {"a method, its body and a call",
       {{"u.pas",
         "unit U; interface\n"
         "type TFoo = class procedure {?}Run; end;\n"
         "  TBar = class procedure Run; end;\n"
         "implementation\n"
         "procedure TFoo.{!}Run; begin end;\n"
         "procedure TBar.Run; begin end;\n"
         "procedure Q(F: TFoo; B: TBar); begin F.{!}Run; B.Run; end;\n"
         "end.\n"}},
       "Start"},
      {"a field in a property's read specifier",
       {{"u.pas",
         "unit U; interface\n"
         "type TFoo = class\n"
         "  private {?}FX: Integer; procedure SetX(V: Integer);\n"
         "  public property X: Integer read {!}FX write SetX;\n"
         "end;\n"
         "implementation\n"
         "procedure TFoo.SetX(V: Integer); begin {!}FX := V; end;\n"
         "end.\n"}},
       "FValue"},
      {"a method in a property's write specifier",
       {{"u.pas",
         "unit U; interface\n"
         "type TFoo = class\n"
         "  private FX: Integer; procedure {?}SetX(V: Integer);\n"
         "  public property X: Integer read FX write {!}SetX;\n"
         "end;\n"
         "implementation\n"
         "procedure TFoo.{!}SetX(V: Integer); begin FX := V; end;\n"
         "end.\n"}},
       "StoreX"},
      {"only the letter case changes: a name that cannot be resolved, left "
       "as it is, means what it meant",
       {{"p.pas", "program P; uses A, Missing; begin X := 1; end.\n"},
        {"a.pas",
         "unit A; interface var {?}X: Integer; implementation\n"
         "initialization {!}X := 2;\nend.\n"}},
       "x"},
      {"a field used through with, not a variable of its name",
       {{"p.pas",
         "program P;\n"
         "type TRec = record {?}Size: Integer; end;\n"
         "var R: TRec; Size: Integer;\n"
         "begin with R do {!}Size := 1; R.{!}Size := 2; Size := 3; end.\n"}},
       "Area"},
      {"a virtual method with its override and inherited call",
       {{"u.pas",
         "unit U; interface\n"
         "type TBase = class procedure {?}Paint; virtual; end;\n"
         "  TKid = class(TBase) procedure {!}Paint; override; end;\n"
         "implementation\n"
         "procedure TBase.{!}Paint; begin end;\n"
         "procedure TKid.{!}Paint; begin inherited {!}Paint; end;\n"
         "procedure Q(K: TKid); begin K.{!}Paint; end;\n"
         "end.\n"}},
       "Draw"},
      {"an override leads to the method it overrides",
       {{"u.pas",
         "unit U; interface\n"
         "type TBase = class procedure {!}Paint; virtual; end;\n"
         "  TKid = class(TBase) procedure {?}Paint; override; end;\n"
         "implementation\n"
         "procedure TBase.{!}Paint; begin end;\n"
         "procedure TKid.{!}Paint; begin end;\n"
         "end.\n"}},
       "Draw"},
      {"an interface's method and the class implementing it",
       {{"u.pas",
         "unit U; interface\n"
         "type IShape = interface procedure {?}Draw; end;\n"
         "  TBox = class(TObject, IShape) procedure {!}Draw; end;\n"
         "implementation\n"
         "procedure TBox.{!}Draw; begin end;\n"
         "procedure Q(S: IShape); begin S.{!}Draw; end;\n"
         "end.\n"}},
       "Render"},
      {"a property with its redeclaration",
       {{"u.pas",
         "unit U; interface\n"
         "type TBase = class private FCaption: string;\n"
         "  protected property {?}Caption: string read FCaption; end;\n"
         "  TKid = class(TBase) published property {!}Caption; end;\n"
         "implementation\n"
         "procedure Q(K: TKid); var S: string; begin S := K.{!}Caption; end;\n"
         "end.\n"}},
       "Title"},
      {"a component: its field and its object in the form",
       Ask(kFormFiles, "unit1.pas", "Button1"),
       "OkButton",
       {"unit1.pas:13:7", "unit1.lfm:2:19", "unit1.lfm:3:10"}},
      {"a handler: its method and the event that names it",
       Ask(kFormFiles, "unit1.pas", "Button1Click"),
       "OkClick",
       {"unit1.pas:12:18", "unit1.lfm:4:15"}},
      {"the form's class",
       Ask(kFormFiles, "unit1.pas", "TForm1"),
       "TMainForm",
       {"unit1.pas:9:12", "unit1.pas:12:11", "unit1.lfm:1:15"}},
      {"a component's class",
       Ask(kFormFiles, "unit1.pas", "TButton"),
       "TPushButton",
       {"unit1.pas:6:14", "unit1.lfm:3:19", "unit1.lfm:6:18"}},
      {"a published property and an enumeration's member in a form",
       {{"p.pas", "program P; uses Unit2; begin end.\n"},
        {"unit2.pas",
         "unit Unit2; interface\n"
         "type TSize = (szSmall, {?}szBig);\n"
         "  TPanel = class(TObject) private FSize: TSize;\n"
         "    published property Size: TSize read FSize write FSize; end;\n"
         "  TForm2 = class(TObject) Panel1: TPanel; end;\n"
         "implementation {$R *.lfm} end.\n"},
        {"unit2.lfm",
         "object Form2: TForm2\n"
         "  object Panel1: TPanel\n"
         "    Size = szBig\n"
         "  end\n"
         "end\n",
         false}},
       "szLarge",
       {"unit2.lfm:3:12"}},
  };
  for (const Case& c : cases) {
    const TOutcome got = Plan(c.files, c.new_name);
    EXPECT_EQ(got.refusals, std::vector<std::string>{}) << c.label;
    EXPECT_EQ(got.places, Want(c.files, c.form_places)) << c.label;
  }
}

TEST(RenamePlanTest, RefusalsSayWhyAndWhere) {
  struct Case {
    const char* label;
    std::vector<TFile> files;
    const char* new_name;
    std::vector<std::string> want;
    std::function<void(TMemFileSystem&)> change = {};
  };
  const std::vector<TFile> one_var = {
      {"p.pas", "program P; var {?}A: Integer; begin A := 1; end.\n"}};
  const std::vector<TFile> button = Ask(kFormFiles, "unit1.pas", "Button1");
  const Case cases[] = {
      {"a reserved word",
       one_var,
       "begin",
       {"p.pas:1:19: \"begin\" is a reserved word"}},
      {"a reserved word of the unit's mode",
       one_var,
       "class",
       {"p.pas:1:19: \"class\" is a reserved word"}},
      {"not an identifier",
       one_var,
       "1st",
       {"p.pas:1:19: \"1st\" is not a valid identifier"}},
      {"a reference would then mean another declaration",
       {{"p.pas",
         "program P; var {?}G: Integer;\n"
         "procedure Q; var L: Integer; begin G := L; end;\n"
         "begin end.\n"}},
       "L",
       {"p.pas:2:36: this reference would then mean the \"L\" declared at "
        "/p/p.pas:2:18"}},
      {"another reference would be captured",
       {{"p.pas",
         "program P; var G: Integer;\n"
         "procedure Q; var {?}L: Integer; begin L := G; end;\n"
         "begin end.\n"}},
       "G",
       {"p.pas:2:44: this reference to the declaration at /p/p.pas:1:16 "
        "would then mean the renamed one"}},
      {"the runtime library's declaration",
       {{"p.pas",
         "program P; uses SysUtils; var S: string;\n"
         "begin S := {?}IntToStr(1); end.\n"},
        {"sysutils.pp",
         "unit SysUtils; interface function IntToStr(I: Integer): string;\n"
         "implementation function IntToStr(I: Integer): string; begin end;\n"
         "end.\n",
         false}},
       "ToText",
       {"sysutils.pp:1:35: \"IntToStr\" is declared outside the project; it "
        "is not renamed"}},
      {"a unit",
       {{"p.pas", "program P; uses {?}A; begin end.\n"},
        {"a.pas", "unit A; interface implementation end.\n"}},
       "B",
       {"a.pas:1:6: renaming a unit is not supported"}},
      {"a function's Result",
       {{"p.pas",
         "program P; function F: Integer; begin {?}Result := 1; end;\n"
         "begin end.\n"}},
       "R",
       {"p.pas:1:21: \"Result\" is the function's own result; it cannot be "
        "renamed"}},
      {"a name that cannot be resolved may be a reference",
       {{"p.pas", "program P; uses A, Missing; begin X := 1; end.\n"},
        {"a.pas",
         "unit A; interface var {?}X: Integer; implementation end.\n"}},
       "Y",
       {"p.pas:1:35: this \"X\" cannot be resolved, and may name the "
        "declaration renamed"}},
      {"an override of a method that cannot be read",
       {{"u.pas",
         "unit U; interface uses Missing;\n"
         "type TKid = class(TMissing) procedure {?}Paint; override; end;\n"
         "implementation procedure TKid.Paint; begin end; end.\n"}},
       "Draw",
       {"u.pas:2:42: \"Paint\" overrides a method whose declaration cannot be "
        "read; it is not renamed"}},
      {"a form file that cannot be read",
       button,
       "OkButton",
       {"unit1.lfm: cannot read the form file: Permission denied"},
       [](TMemFileSystem& fs) { fs.AddUnreadableFile("Z:\\p\\unit1.lfm"); }},
      {"a binary form file",
       button,
       "OkButton",
       {"unit1.lfm: a binary form file, which cannot be renamed in; convert "
        "it to text first"},
       [](TMemFileSystem& fs) {
         fs.AddFile("Z:\\p\\unit1.lfm", std::string("TPF0\x06TForm1\0", 12));
       }},
      {"a form file that is not a form",
       button,
       "OkButton",
       {"unit1.lfm: cannot read the form file: line 2: expected \"=\" but "
        "found \"end\""},
       [](TMemFileSystem& fs) {
         fs.AddFile("Z:\\p\\unit1.lfm", "object Form1: TForm1\n  Left end\n");
       }},
      {"a component's new name taken by another component",
       button,
       "Label1",
       {"unit1.lfm:6:10: \"Label1\" is already the name of a component of "
        "this form"}},
  };
  for (const Case& c : cases) {
    const TOutcome got = Plan(c.files, c.new_name, c.change);
    EXPECT_EQ(got.refusals, c.want) << c.label;
    EXPECT_EQ(got.places, std::vector<std::string>{}) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick

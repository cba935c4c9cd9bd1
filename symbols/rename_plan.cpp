#include "symbols/rename_plan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "symbols/form_file.h"
#include "symbols/form_links.h"
#include "symbols/name_reach.h"
#include "symbols/rename_check.h"

namespace tarnwick {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) ==
                  (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

// Kinds of declaration a form file can name: classes and their members,
// and the members of enumerations.
bool MayBeInForms(const TDecl& d) {
  switch (d.kind) {
    case TDeclKind::kType:
    case TDeclKind::kField:
    case TDeclKind::kRoutine:
    case TDeclKind::kProperty:
    case TDeclKind::kEnumMember:
      return true;
    default:
      return false;
  }
}

// "Z:\p\Unit1.pas" -> "Z:\p\Unit1.lfm".
std::string FormPathOf(const std::string& unit_file, const std::string& ext) {
  const size_t slash = unit_file.find_last_of("\\/");
  const size_t dot = unit_file.rfind('.');
  const std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash)
          ? unit_file.substr(0, dot)
          : unit_file;
  return stem + "." + ext;
}

class TPlanner {
 public:
  TPlanner(TSymbolIndex& index, const std::vector<uint32_t>& units,
           const TRenameRules& rules, TRenamePlan* plan)
      : index_(index), units_(units), rules_(rules), plan_(*plan) {}

  void Plan(TDeclRef d, std::string_view new_name) {
    d = index_.Canonical(d);
    if (!d.valid()) return Refuse({}, "no declaration to rename");
    const TDecl decl = index_.unit(d.unit).decls[d.decl];
    const TSymbolPlace where = PlaceOf(index_, d);
    plan_.old_name = std::string(index_.names().Text(decl.name));
    // As declared, for messages; the places are checked against it
    // ignoring letter case.
    if (const std::string* text = Text(where.path)) {
      if (where.offset + static_cast<size_t>(where.length) <= text->size())
        plan_.old_name = text->substr(where.offset, where.length);
    }
    if (decl.kind == TDeclKind::kUnit || decl.kind == TDeclKind::kNamespace)
      return Refuse(where, "renaming a unit is not supported");
    if ((decl.flags & kDeclImplicit) != 0)
      return Refuse(where,
                    "\"Result\" is the function's own result; it cannot be "
                    "renamed");
    if (!Own(d))
      return Refuse(where, "\"" + plan_.old_name +
                               "\" is declared outside the project; it is "
                               "not renamed");
    plan_.family = RenameFamily(index_, d, units_, &plan_.refusals);
    for (const TDeclRef& m : plan_.family) {
      if (m == d || Own(m)) continue;
      Refuse(where, "\"" + plan_.old_name + "\" is tied by name to the " +
                        "declaration at " + Shown(PlaceOf(index_, m)) +
                        ", outside the project (it overrides or implements "
                        "it); it is not renamed");
    }
    if (!plan_.refusals.empty()) return;
    for (const TRenameConflict& c :
         CheckRenameAll(index_, plan_.family, new_name, units_)) {
      Refuse(c.place,
             DescribeConflict(c, new_name, [this](const std::string& p) {
               return index_.sources().HostPath(p);
             }));
    }
    if (!plan_.refusals.empty()) return;
    // Pascal ignores letter case: a new spelling changes no meaning.
    if (!SameIgnoringCase(new_name, plan_.old_name)) CheckUnresolved(decl.name);
    if (!plan_.refusals.empty()) return;
    for (const TDeclRef& m : plan_.family) {
      for (TSymbolPlace& p : ReferencesOf(index_, m, units_))
        plan_.places.push_back(std::move(p));
    }
    bool forms = false;
    for (const TDeclRef& m : plan_.family)
      forms |= MayBeInForms(index_.unit(m.unit).decls[m.decl]);
    if (forms) PlanForms(new_name);
    if (plan_.refusals.empty()) CheckTexts();
    std::sort(plan_.places.begin(), plan_.places.end(),
              [](const TSymbolPlace& a, const TSymbolPlace& b) {
                return a.path != b.path ? a.path < b.path : a.offset < b.offset;
              });
    plan_.places.erase(std::unique(plan_.places.begin(), plan_.places.end()),
                       plan_.places.end());
    if (!plan_.refusals.empty()) plan_.places.clear();
  }

 private:
  void Refuse(const TSymbolPlace& place, std::string reason) {
    plan_.refusals.push_back({place, std::move(reason)});
  }

  // A place as the user is shown it.
  std::string Shown(const TSymbolPlace& p) {
    return index_.sources().HostPath(p.path) + ":" + std::to_string(p.line) +
           ":" + std::to_string(p.col);
  }

  bool Own(TDeclRef d) {
    if (std::find(units_.begin(), units_.end(), d.unit) == units_.end())
      return false;
    return rules_.own(PlaceOf(index_, d).path);
  }

  bool InFamily(TDeclRef d) const {
    return std::find(plan_.family.begin(), plan_.family.end(), d) !=
           plan_.family.end();
  }

  // The form files of every unit: where the family's names appear in them.
  void PlanForms(std::string_view new_name) {
    for (uint32_t u : units_) {
      if (u == kNone) continue;
      const std::string unit_file = index_.unit(u).files[0];
      std::string unit_text;
      if (!index_.sources().ReadText(unit_file, &unit_text)) continue;
      for (const std::string& ext : FormExtensionsNamedIn(unit_text)) {
        const std::string path = FormPathOf(unit_file, ext);
        // A form file named but not there is not the rename's business:
        // the build reports it.
        if (!rules_.fs->FileExists(path)) continue;
        PlanForm(u, path, new_name);
      }
    }
  }

  void PlanForm(uint32_t u, const std::string& path,
                std::string_view new_name) {
    TSymbolPlace at;
    at.path = path;
    std::string text;
    errno = 0;
    if (!rules_.fs->ReadFile(path, &text)) {
      const int error = errno;
      return Refuse(
          at, std::string("cannot read the form file: ") +
                  (error != 0 ? std::strerror(error) : "it cannot be opened"));
    }
    plan_.form_files.push_back(path);
    TFormFile form;
    std::string error;
    switch (ReadFormFile(text, &form, &error)) {
      case TFormReadStatus::kRead:
        break;
      case TFormReadStatus::kBinary:
        return Refuse(at,
                      "a binary form file, which cannot be renamed in; "
                      "convert it to text first");
      case TFormReadStatus::kMalformed:
        return Refuse(at, "cannot read the form file: line " + error);
    }
    texts_[path] = std::move(text);
    bool renames_a_component = false;
    for (const TFormLink& link : LinkFormFile(index_, u, form)) {
      if (!InFamily(link.decl)) continue;
      renames_a_component |= link.object_name;
      TSymbolPlace p;
      p.path = path;
      p.line = link.ident.line;
      p.col = link.ident.col;
      p.offset = link.ident.offset;
      p.length = static_cast<uint32_t>(link.ident.text.size());
      plan_.places.push_back(std::move(p));
    }
    // Components are found by name when the form loads: two of one name
    // would be one too many.
    if (!renames_a_component) return;
    for (const TFormObject& o : form.objects) {
      if (!SameIgnoringCase(o.name.text, new_name)) continue;
      TSymbolPlace p;
      p.path = path;
      p.line = o.name.line;
      p.col = o.name.col;
      p.offset = o.name.offset;
      Refuse(p, "\"" + std::string(new_name) +
                    "\" is already the name of a component of this form");
    }
  }

  // A name spelled like the renamed one that cannot be resolved (a unit
  // searched before its declaration cannot be read, the type before a
  // "." is not known) may be one of its references: left as it is, it
  // would then name nothing, or something else.
  void CheckUnresolved(TName old) {
    constexpr size_t kShown = 10;
    size_t count = 0;
    TNameReach reach(index_, plan_.family);
    for (uint32_t u : units_) {
      if (u == kNone) continue;
      index_.Resolve(u);
      const TUnitIndex& x = index_.unit(u);
      for (uint32_t s = 0; s < x.steps.size(); ++s) {
        const TStep& step = x.steps[s];
        if (step.kind != TStepKind::kName || step.name != old ||
            index_.StepDecl(u, s).valid() || !reach.MayName(u, s))
          continue;
        if (++count > kShown) continue;
        TSymbolPlace p;
        p.path = x.files[step.place.file];
        p.line = step.place.line;
        p.col = step.place.col;
        p.offset = step.place.offset;
        p.length = static_cast<uint32_t>(index_.names().Length(old));
        Refuse(p, "this \"" + plan_.old_name +
                      "\" cannot be resolved, and may name the declaration "
                      "renamed");
      }
    }
    if (count > kShown)
      Refuse({}, "and " + std::to_string(count - kShown) + " more such places");
  }

  // Every place must hold the old name, as the reading of its file said:
  // a name made by a macro, or a file changed since, cannot be renamed
  // there.
  void CheckTexts() {
    for (const TSymbolPlace& p : plan_.places) {
      const std::string* text = Text(p.path);
      if (text == nullptr) {
        if (unreadable_.insert(p.path).second) {
          TSymbolPlace at;
          at.path = p.path;
          Refuse(at, "cannot read the file");
        }
        continue;
      }
      if (p.offset + static_cast<size_t>(p.length) > text->size() ||
          !SameIgnoringCase(std::string_view(*text).substr(p.offset, p.length),
                            plan_.old_name)) {
        Refuse(p, "the text here is not \"" + plan_.old_name +
                      "\" (a macro, or a file changed since it was read); "
                      "it cannot be renamed");
      }
    }
  }

  // The text of `path` as it is now, read once; null when it cannot be
  // read.
  const std::string* Text(const std::string& path) {
    auto it = texts_.find(path);
    if (it != texts_.end()) return &it->second;
    std::string text;
    if (!index_.sources().ReadText(path, &text)) return nullptr;
    return &texts_.emplace(path, std::move(text)).first->second;
  }

  TSymbolIndex& index_;
  const std::vector<uint32_t>& units_;
  const TRenameRules& rules_;
  TRenamePlan& plan_;
  std::map<std::string, std::string> texts_;
  std::set<std::string> unreadable_;
};

}  // namespace

std::string RefusalText(
    const TRenameRefusal& r,
    const std::function<std::string(const std::string&)>& host_path) {
  if (r.place.path.empty()) return r.reason;
  std::string text = host_path(r.place.path);
  if (r.place.line != 0)
    text +=
        ":" + std::to_string(r.place.line) + ":" + std::to_string(r.place.col);
  return text + ": " + r.reason;
}

TRenamePlan PlanRename(TSymbolIndex& index, const std::vector<uint32_t>& units,
                       TDeclRef d, std::string_view new_name,
                       const TRenameRules& rules) {
  TRenamePlan plan;
  TPlanner(index, units, rules, &plan).Plan(d, new_name);
  return plan;
}

}  // namespace tarnwick

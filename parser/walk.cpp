#include "parser/walk.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "parser/resolve.h"
#include "parser/scanner.h"
#include "parser/state.h"
#include "platform/errors.h"
#include "platform/scope_exit.h"
#include "platform/text_list.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

bool walk_running = false;

// The walk's own memory of the names in either list, so that a membership
// test costs no search of the lists. The lists still receive every name.
class TKnownNames {
 public:
  TKnownNames(const TStrings& found, const TStrings& missing) {
    for (const TStrings* list : {&found, &missing}) {
      for (int i = 0; i < list->Count(); ++i)
        names_.insert(UpperCase(list->Get(i)));
    }
  }
  bool Contains(const std::string& name) const {
    return ContainsKey(UpperCase(name));
  }
  // `key`: a name already upper-cased.
  bool ContainsKey(const std::string& key) const {
    return names_.count(key) != 0;
  }
  void Add(const std::string& name) { names_.insert(UpperCase(name)); }

 private:
  std::unordered_set<std::string> names_;
};

// A unit whose used names are being walked in turn. Only names that were
// unknown when the unit was read are kept, each once, packed into one
// buffer: a deep walk holds thousands of frames at a time.
class TFrame {
 public:
  void Append(const std::string& name) {
    names_ += name;
    names_ += '\0';  // names hold no NUL: it ends a source text
  }
  bool Done() const { return next_ >= names_.size(); }
  // The name to walk next; valid until Pop.
  std::string_view Next() const {
    return std::string_view(names_.data() + next_);
  }
  void Pop() { next_ += Next().size() + 1; }

 private:
  std::string names_;
  size_t next_ = 0;
};

}  // namespace

void WalkUnit(const std::string& unit_name, const std::string& search_path,
              TStrings& found_units, TStrings& missing_units,
              TStatusBar* status_bar, int panel_index) {
  TKnownNames known(found_units, missing_units);
  std::vector<TFrame> stack;

  // Resolves and reads one unit; true when it was found and pushed.
  auto visit = [&](const std::string& name) {
    std::string file = FindUnitFile(search_path, name, UnitExtensions());
    if (file.empty()) {
      missing_units.Add(name);
      known.Add(name);
      return false;
    }
    TStringList used;
    try {
      CollectUsedUnitsInText(ReadTextFile(file), used);  // the text goes now
    } catch (EListError& error) {
      error.SetFileName(file);  // for messages that name it
      throw;
    }
    found_units.Add(name);
    known.Add(name);
    // A name known now stays known, so skipping it here changes nothing;
    // a repeated name is known by the time its second mention is reached.
    TFrame frame;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < used.Count(); ++i) {
      const std::string& used_name = used[i];
      std::string key = UpperCase(used_name);
      if (!known.ContainsKey(key) && seen.insert(std::move(key)).second) {
        frame.Append(used_name);
      }
    }
    stack.push_back(std::move(frame));
    return true;
  };
  // The next name of `frame` has been walked completely.
  auto finish_name = [&](TFrame& frame) {
    if (status_bar) {
      status_bar->SetPanelText(panel_index, std::string(frame.Next()));
    }
    frame.Pop();
    ProcessMessages();
  };

  if (known.Contains(unit_name)) return;
  visit(unit_name);
  while (!stack.empty()) {
    TFrame& top = stack.back();
    if (top.Done()) {
      stack.pop_back();
      if (!stack.empty()) finish_name(stack.back());
      continue;
    }
    const std::string name(top.Next());
    if (known.Contains(name)) {
      top.Pop();
      continue;
    }
    size_t depth = stack.size();
    if (!visit(name)) finish_name(stack[depth - 1]);
  }
}

void WalkProjectUnits(const std::string& unit_name,
                      const std::string& search_path, TStrings& found_units,
                      TStrings& missing_units, TStatusBar* status_bar,
                      int panel_index) {
  if (walk_running) throw Exception("A unit walk is already running");
  walk_running = true;
  TScopeExit reset([] { walk_running = false; });
  if (ProjectUnits) ProjectUnits->Clear();
  found_units.Clear();
  missing_units.Clear();
  WalkUnit(unit_name, search_path, found_units, missing_units, status_bar,
           panel_index);
}

bool IsWalkRunning() { return walk_running; }

}  // namespace tarnwick

#include "parser/walk.h"

#include <unordered_set>
#include <vector>

#include "parser/resolve.h"
#include "parser/scanner.h"
#include "parser/state.h"
#include "platform/errors.h"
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
    return names_.count(UpperCase(name)) != 0;
  }
  void Add(const std::string& name) { names_.insert(UpperCase(name)); }

 private:
  std::unordered_set<std::string> names_;
};

// A unit whose used names are being walked in turn.
struct TFrame {
  std::vector<std::string> used;
  size_t next = 0;  // the name being walked, or to be looked at next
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
    {
      TStringList lines;
      LoadTextList(file, lines);
      CollectUsedUnits(lines, used);
    }  // the lines go as soon as they are scanned
    found_units.Add(name);
    known.Add(name);
    stack.push_back(TFrame{used.ToVector(), 0});
    return true;
  };
  // The name at frame.next has been walked completely.
  auto finish_name = [&](TFrame& frame) {
    if (status_bar)
      status_bar->SetPanelText(panel_index, frame.used[frame.next]);
    ++frame.next;
    ProcessMessages();
  };

  if (known.Contains(unit_name)) return;
  visit(unit_name);
  while (!stack.empty()) {
    TFrame& top = stack.back();
    if (top.next == top.used.size()) {
      stack.pop_back();
      if (!stack.empty()) finish_name(stack.back());
      continue;
    }
    const std::string name = top.used[top.next];
    if (known.Contains(name)) {
      ++top.next;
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
  struct TReset {
    ~TReset() { walk_running = false; }
  } reset;
  if (ProjectUnits) ProjectUnits->Clear();
  found_units.Clear();
  missing_units.Clear();
  WalkUnit(unit_name, search_path, found_units, missing_units, status_bar,
           panel_index);
}

bool IsWalkRunning() { return walk_running; }

}  // namespace tarnwick

#include "parser/walk.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "parser/resolve.h"
#include "parser/scanner.h"
#include "parser/state.h"
#include "platform/errors.h"
#include "platform/progress.h"
#include "platform/scope_exit.h"
#include "platform/text_list.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

bool walk_running = false;

// The walk's own memory of the names in either list, so that a membership
// test costs no search of the lists. The lists still receive every name.
// A name's state stays at one address while the walk runs, so a frame keeps
// a pointer to it and looks a queued name up only once.
struct TNameState {
  bool known = false;  // in one of the lists
  uint64_t queued_by =
      0;  // the last frame that queued it (frames count from 1)
};

// An open-addressing table: the names live in a deque, in the order they
// were first seen, and the slots hold their numbers and a part of their
// hash. A lookup of a new name in a clause of a million names then touches
// one slot, not a bucket and a node.
class TKnownNames {
 public:
  TKnownNames(const TStrings& found, const TStrings& missing) {
    for (const TStrings* list : {&found, &missing}) {
      for (int i = 0; i < list->Count(); ++i)
        State(UpperCase(list->Get(i))).known = true;
    }
  }
  // `key`: a name already upper-cased. A name not seen yet starts unknown.
  TNameState& State(std::string key) {
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) Grow();
    const auto hash = static_cast<uint32_t>(std::hash<std::string>()(key));
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      TSlot& slot = slots_[i];
      if (slot.entry == 0) {
        entries_.push_back(TEntry{std::move(key), TNameState()});
        slot.hash = hash;
        slot.entry = static_cast<uint32_t>(entries_.size());
        return entries_.back().state;
      }
      if (slot.hash == hash && entries_[slot.entry - 1].key == key) {
        return entries_[slot.entry - 1].state;
      }
    }
  }

 private:
  struct TEntry {
    std::string key;
    TNameState state;
  };
  // The hash is kept, so that growing never reads a name again.
  struct TSlot {
    uint32_t hash = 0;
    uint32_t entry = 0;  // 0: empty; else the entry's number + 1
  };

  void Grow() {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, old.size() * 2), TSlot());
    const size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
      if (slot.entry == 0) continue;
      size_t i = slot.hash & mask;
      while (slots_[i].entry != 0) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::deque<TEntry> entries_;  // stable addresses: frames point into it
  std::vector<TSlot> slots_;    // a power of two, at most 3/4 full
};

// A unit whose used names are being walked in turn. Only names that were
// unknown when the unit was read are kept, each once, packed into one
// buffer: a deep walk holds thousands of frames at a time.
class TFrame {
 public:
  void Append(const std::string& name, TNameState* state) {
    names_ += name;
    names_ += '\0';  // names hold no NUL: it ends a source text
    states_.push_back(state);
  }
  bool Done() const { return next_ >= names_.size(); }
  // The name to walk next and its state; valid until Pop.
  std::string_view Next() const {
    return std::string_view(names_.data() + next_);
  }
  TNameState& NextState() const { return *states_[next_state_]; }
  void Pop() {
    next_ += Next().size() + 1;
    ++next_state_;
  }

 private:
  std::string names_;
  std::vector<TNameState*> states_;
  size_t next_ = 0;
  size_t next_state_ = 0;
};

}  // namespace

void WalkUnit(const std::string& unit_name, const std::string& search_path,
              TStrings& found_units, TStrings& missing_units,
              TStatusBar* status_bar, int panel_index) {
  // The current directory and the folders checked stay trusted until the
  // pump runs (the add-in's handlers) or the directory is set.
  TSteadyRun steady;
  TKnownNames known(found_units, missing_units);
  std::vector<TFrame> stack;

  uint64_t frames_made = 0;

  // Resolves and reads one unit; true when it was found and pushed.
  auto visit = [&](const std::string& name, TNameState& state) {
    std::string file = FindUnitFile(search_path, name, UnitExtensions());
    if (file.empty()) {
      missing_units.Append(name);
      state.known = true;
      return false;
    }
    TStringList used;
    try {
      CollectUsedUnitsInText(ReadTextFile(file), used);  // the text goes now
    } catch (EListError& error) {
      error.SetFileName(file);  // for messages that name it
      throw;
    }
    found_units.Append(name);
    state.known = true;
    // A name known now stays known, so skipping it here changes nothing;
    // a repeated name is known by the time its second mention is reached.
    const uint64_t frame_id = ++frames_made;
    TFrame frame;
    for (int i = 0; i < used.Count(); ++i) {
      const std::string& used_name = used[i];
      TNameState& used_state = known.State(UpperCase(used_name));
      if (!used_state.known && used_state.queued_by != frame_id) {
        used_state.queued_by = frame_id;
        frame.Append(used_name, &used_state);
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

  TNameState& root = known.State(UpperCase(unit_name));
  if (root.known) return;
  visit(unit_name, root);
  while (!stack.empty()) {
    TFrame& top = stack.back();
    if (top.Done()) {
      stack.pop_back();
      if (!stack.empty()) finish_name(stack.back());
      continue;
    }
    TNameState& state = top.NextState();
    if (state.known) {
      top.Pop();
      continue;
    }
    const std::string name(top.Next());
    size_t depth = stack.size();
    if (!visit(name, state)) finish_name(stack[depth - 1]);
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

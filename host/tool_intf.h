// The host IDE's services as the add-in sees them: the services object, the
// main menu and its items, modules, editors, edit views and undoable
// writers, the notifier callbacks, and the add-in's entry point.
//
// Every object derives from TInterface. An object that an operation returns
// comes with one reference for the caller, who releases it (TInterface::Free)
// when done; an object passed in is borrowed for the call, and a callee that
// keeps it takes a reference of its own. Strings pass by value both ways.
// All calls run on the IDE's UI thread.
#ifndef TARNWICK_HOST_TOOL_INTF_H_
#define TARNWICK_HOST_TOOL_INTF_H_

#include <cstdint>
#include <string>

#include "host/editor_pos.h"
#include "host/interface.h"

namespace tarnwick {

// A window handle of the host's window system; opaque to the add-in.
using TWindowHandle = void*;

class TIdeMenuItem;

// A menu item's click handler: a method bound to an object, or none (null
// code). `data` is the object the method runs on.
struct TMenuClickEvent {
  void (*code)(void* data, TIdeMenuItem* sender) = nullptr;
  void* data = nullptr;
};

// Menu item flags.
constexpr int kMenuEnabled = 2;
constexpr int kMenuVisible = 4;

class TIdeMenuItem : public TInterface {
 public:
  // Inserts a child at the 0-based `index` and returns it.
  virtual TIdeMenuItem* InsertMenuItem(int index, const std::string& caption,
                                       const std::string& name,
                                       const std::string& hint, int shortcut,
                                       int context, int group_index, int flags,
                                       TMenuClickEvent on_click) = 0;
  // Takes this item and its children out of the menu.
  virtual bool RemoveMenuItem() = 0;
};

class TIdeMainMenu : public TInterface {
 public:
  // The menu bar.
  virtual TIdeMenuItem* GetMainMenuItems() = 0;
};

class TIdeEditWriter : public TInterface {
 public:
  // A forward cursor over the buffer: keep the text up to `offset`, remove
  // the text from the cursor to `offset`, insert at the cursor. The edits
  // stand once the writer is freed, as one undoable step.
  virtual bool CopyUpTo(int32_t offset) = 0;
  virtual bool DeleteUpTo(int32_t offset) = 0;
  virtual bool InsertText(const char* text) = 0;
};

// Reads an editor's buffer as it stands, unsaved changes included.
class TIdeEditReader : public TInterface {
 public:
  // Copies up to `count` bytes from buffer offset `position` (as
  // CharPosToOffset gives them) into `buffer` and returns how many it
  // copied: fewer at the end of the buffer, 0 past it.
  virtual int32_t GetText(int32_t position, char* buffer, int32_t count) = 0;
};

class TIdeEditView : public TInterface {
 public:
  // `index` 0 places the cursor, 1 the top-left corner of the view.
  virtual bool SetViewPos(int index, EditorPos pos) = 0;
  virtual int32_t CharPosToOffset(EditorCharPos pos) = 0;
};

class TIdeEditor : public TInterface {
 public:
  virtual TIdeEditView* GetEditView(int index) = 0;
  virtual TIdeEditWriter* NewUndoableWriter() = 0;
  virtual TIdeEditReader* CreateReader() = 0;
};

class TIdeModule : public TInterface {
 public:
  // The source buffer.
  virtual TIdeEditor* GetEditor() = 0;
  virtual bool BringSourceToFront() = 0;
};

// Called by the host between RegisterNotifier and UnregisterNotifier.
class TIAddInNotifier : public TInterface {
 public:
  // A file event; code 4: a project has been opened.
  virtual void OnFileNotification(uint8_t code, const std::string& file_name,
                                  bool& cancel) = 0;
  virtual void OnEventNotification(int code, bool& cancel) = 0;
};

constexpr uint8_t kProjectOpened = 4;

class TIdeServices : public TInterface {
 public:
  // The IDE's main window, owner of the add-in's windows.
  virtual TWindowHandle GetParentWindow() = 0;
  // The full path of the project file.
  virtual std::string GetProjectFileName() = 0;
  virtual bool OpenSourceFile(const std::string& file_name) = 0;
  // The open module of `file_name`, or null when it is not open.
  virtual TIdeModule* FindModule(const std::string& file_name) = 0;
  virtual TIdeMainMenu* GetIdeMainMenu() = 0;
  virtual bool RegisterNotifier(TIAddInNotifier* notifier) = 0;
  virtual bool UnregisterNotifier(TIAddInNotifier* notifier) = 0;
  // Shows `message` to the user.
  virtual void ReportError(const std::string& message) = 0;
};

// The expert: the add-in's object that the host registers and holds.
class TIExpert : public TInterface {
 public:
  virtual std::string ExpertName() = 0;
  virtual std::string ExpertAuthor() = 0;
  virtual std::string ExpertComment() = 0;
  virtual std::string ExpertPage() = 0;
  virtual TWindowHandle ExpertGlyph() = 0;
  virtual int ExpertStyle() = 0;
  virtual int ExpertState() = 0;
  virtual std::string ExpertIdString() = 0;
  virtual std::string ExpertMenuText() = 0;
  virtual void ExpertExecute() = 0;
};

// The add-in style of ExpertStyle.
constexpr int kExpertStyleAddIn = 3;

// The host's registration procedure: takes the expert (the host keeps a
// reference from then on) and returns a flag.
using TExpertRegisterProc = bool (*)(TIExpert* expert);
// The add-in's termination procedure, called once before unloading.
using TExpertTerminateProc = void (*)();
// The entry point, exported as INITEXPERT0017: the services object (or
// none), the host's registration procedure, and where to put the
// termination procedure. Returns what the registration procedure returned.
extern "C" {
typedef bool TExpertInitFunc(TIdeServices* services,
                             TExpertRegisterProc register_proc,
                             TExpertTerminateProc* terminate);
}
constexpr const char kExpertEntryPoint[] = "INITEXPERT0017";

}  // namespace tarnwick

#endif  // TARNWICK_HOST_TOOL_INTF_H_

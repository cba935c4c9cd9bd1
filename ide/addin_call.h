// Marks the time the add-in's code is running on the stack: its entry
// point, a click on one of its menu items, a notification. The add-in pumps
// messages inside long operations, so the user may ask the IDE to exit from
// within one; the library must not be unloaded under its own feet then.
// TIdeMainWindow puts off closing while InAddIn() holds.
#ifndef TARNWICK_IDE_ADDIN_CALL_H_
#define TARNWICK_IDE_ADDIN_CALL_H_

namespace tarnwick {

class TAddInCall {
 public:
  TAddInCall() { ++Depth(); }
  ~TAddInCall() { --Depth(); }
  TAddInCall(const TAddInCall&) = delete;
  TAddInCall& operator=(const TAddInCall&) = delete;

  static bool InAddIn() { return Depth() > 0; }

 private:
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_ADDIN_CALL_H_

// TTarnwickAddIn: the expert object, the add-in's face to the host.
//
// The entry point creates the one instance with one reference and hands
// that reference to the host through the registration procedure; the add-in
// never releases it, and the host does before it unloads the library.
//
// The host asks it for its name, style and identifier. The other expert
// operations are not provided: they fail with EAbstractError, as an abstract
// method does. The menu items' click handlers are its methods; each catches
// every failure of its work and hands the message to the host
// (ForwardException), then returns normally. The windows they open are
// reached through AddInWindows (shell/windows.h).
#ifndef TARNWICK_SHELL_ADDIN_H_
#define TARNWICK_SHELL_ADDIN_H_

#include <string>

#include "host/tool_intf.h"

namespace tarnwick {

class TTarnwickAddIn : public TIExpert {
 public:
  std::string ExpertName() override;
  std::string ExpertAuthor() override;
  std::string ExpertComment() override;
  std::string ExpertPage() override;
  TWindowHandle ExpertGlyph() override;
  int ExpertStyle() override;
  int ExpertState() override;
  std::string ExpertIdString() override;
  std::string ExpertMenuText() override;
  void ExpertExecute() override;

  // Click handlers; none of them reads the clicked item, which is null when
  // the notifier runs OpenUnitListClick.
  void OpenUnitListClick(TIdeMenuItem* sender);
  void GlobalFindClick(TIdeMenuItem* sender);
  void GlobalReplaceClick(TIdeMenuItem* sender);
  void DirectoryListClick(TIdeMenuItem* sender);
  void AboutClick(TIdeMenuItem* sender);

  // A menu click event that runs `Handler` on this object.
  template <void (TTarnwickAddIn::*Handler)(TIdeMenuItem*)>
  TMenuClickEvent Bind() {
    return TMenuClickEvent{&Invoke<Handler>, this};
  }

 protected:
  // Clears AddInExpert, so that nothing reaches a dead expert.
  ~TTarnwickAddIn() override;

 private:
  template <void (TTarnwickAddIn::*Handler)(TIdeMenuItem*)>
  static void Invoke(void* data, TIdeMenuItem* sender) {
    (static_cast<TTarnwickAddIn*>(data)->*Handler)(sender);
  }
};

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_ADDIN_H_

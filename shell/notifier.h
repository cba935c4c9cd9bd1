// TProjectOpenNotifier: the add-in's notifier, which the host calls between
// RegisterNotifier and UnregisterNotifier. A project being opened (file code
// 4) runs the "&Open unit list" command; every other notification does
// nothing, and no notification touches the cancel flag.
//
// The entry point creates the one instance with one reference of the
// add-in's own, which TerminateExpert releases after UnregisterNotifier; the
// host takes and drops its own references.
#ifndef TARNWICK_SHELL_NOTIFIER_H_
#define TARNWICK_SHELL_NOTIFIER_H_

#include <cstdint>
#include <string>

#include "host/tool_intf.h"

namespace tarnwick {

class TProjectOpenNotifier : public TIAddInNotifier {
 public:
  void OnFileNotification(uint8_t code, const std::string& file_name,
                          bool& cancel) override;
  void OnEventNotification(int code, bool& cancel) override;
};

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_NOTIFIER_H_

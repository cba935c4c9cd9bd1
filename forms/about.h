// The About box: a small fixed dialog naming the add-in and its version,
// shown by the "&About..." command and as the notice while the library is
// loaded ("Registering...") and unloaded ("Unregistering..."). It has no
// behaviour beyond closing: OK (also Enter) ends its modal run with
// kModalResultOk, the close box too; Escape does nothing.
//
// Each use makes a fresh box owned by the application object and destroys
// it when the modal run ends (ShowAboutBox).
#ifndef TARNWICK_FORMS_ABOUT_H_
#define TARNWICK_FORMS_ABOUT_H_

#include <memory>
#include <string>

#include "ui/form.h"

class QLabel;
class QPushButton;
namespace Ui {
class TAboutBox;
}

namespace tarnwick {

class TImage;
class TPanel;

class TAboutBox : public TForm {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  // The components, in their declaration order; the box owns them.
  TPanel* Panel1() const;
  TImage* ProgramIcon() const;
  QLabel* ProductName() const;
  QLabel* Version() const;
  QLabel* Copyright() const;
  QPushButton* OKButton() const;
  QLabel* Label1() const;

 private:
  std::unique_ptr<Ui::TAboutBox> ui_;
};

// Creates a box owned by the application object, sets its caption when
// `caption` is not empty, shows it modally and destroys it. Returns the
// modal result. Needs the application object.
int ShowAboutBox(const std::string& caption);

}  // namespace tarnwick

#endif  // TARNWICK_FORMS_ABOUT_H_

#include "ui/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/form.h"
#include "ui/guarded.h"
#include "ui/text.h"

namespace tarnwick {

namespace {

// Wide enough for a typical search text, as the system's dialogs are.
constexpr int kEditWidth = 190;

QLineEdit* MakeEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(kMaxFindTextLength);
  edit->setMinimumWidth(kEditWidth);
  return edit;
}

QPushButton* MakeButton(const QString& caption, const char* name,
                        QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// The text cut to the edit's limit, never in the middle of a character
// that takes two UTF-16 units.
QString Limited(QString text) {
  if (text.size() > kMaxFindTextLength) {
    qsizetype length = kMaxFindTextLength;
    if (text[length - 1].isHighSurrogate()) --length;
    text.truncate(length);
  }
  return text;
}

}  // namespace

TFindDialog::TFindDialog(QWidget* parent) : TFindDialog(TKind::kFind, parent) {}

TFindDialog::TFindDialog(TKind kind, QWidget* parent) : QDialog(parent) {
  setFont(FormFont());
  setWindowTitle(kind == TKind::kFind ? "Find" : "Replace");
  Build(kind);
  SetOptions(frDown);
  EnableButtons();
}

TFindDialog::~TFindDialog() = default;

void TFindDialog::Build(TKind kind) {
  find_edit_ = MakeEdit("FindEdit", this);
  auto* find_label = new QLabel("Fi&nd what:", this);
  find_label->setBuddy(find_edit_);
  whole_word_ = new QCheckBox("Match &whole word only", this);
  whole_word_->setObjectName("WholeWordCheck");
  match_case_ = new QCheckBox("Match &case", this);
  match_case_->setObjectName("MatchCaseCheck");
  find_next_ = MakeButton("&Find Next", "FindNextButton", this);
  find_next_->setDefault(true);
  QPushButton* cancel = MakeButton("Cancel", "CancelButton", this);

  auto* texts = new QGridLayout;
  texts->addWidget(find_label, 0, 0);
  texts->addWidget(find_edit_, 0, 1);
  auto* checks = new QVBoxLayout;
  checks->addStretch();
  checks->addWidget(whole_word_);
  checks->addWidget(match_case_);
  auto* options = new QHBoxLayout;
  options->addLayout(checks);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(find_next_);
  if (kind == TKind::kFind) {
    up_ = new QRadioButton("&Up", this);
    up_->setObjectName("UpRadio");
    down_ = new QRadioButton("&Down", this);
    down_->setObjectName("DownRadio");
    auto* direction = new QGroupBox("Direction", this);
    auto* direction_layout = new QHBoxLayout(direction);
    direction_layout->addWidget(up_);
    direction_layout->addWidget(down_);
    options->addWidget(direction);
  } else {
    replace_edit_ = MakeEdit("ReplaceEdit", this);
    auto* replace_label = new QLabel("Re&place with:", this);
    replace_label->setBuddy(replace_edit_);
    texts->addWidget(replace_label, 1, 0);
    texts->addWidget(replace_edit_, 1, 1);
    replace_ = MakeButton("&Replace", "ReplaceButton", this);
    replace_all_ = MakeButton("Replace &All", "ReplaceAllButton", this);
    buttons->addWidget(replace_);
    buttons->addWidget(replace_all_);
    options->addStretch();
  }
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto* left = new QVBoxLayout;
  left->addLayout(texts);
  left->addLayout(options);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);
  // The system's dialogs have a fixed size.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The tab order follows the controls as they are laid out.
  QWidget* after_find = whole_word_;
  if (replace_edit_ != nullptr) after_find = replace_edit_;
  setTabOrder(find_edit_, after_find);
  if (replace_edit_ != nullptr) setTabOrder(replace_edit_, whole_word_);

  connect(find_edit_, &QLineEdit::textChanged, this,
          &TFindDialog::EnableButtons);
  connect(find_next_, &QPushButton::clicked, this,
          [this] { Press(frFindNext); });
  if (replace_ != nullptr) {
    connect(replace_, &QPushButton::clicked, this,
            [this] { Press(frReplace); });
    connect(replace_all_, &QPushButton::clicked, this,
            [this] { Press(frReplaceAll); });
  }
  // Cancel only hides the dialog, as Escape and the close box do.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TFindDialog::FindText() const {
  return FromQString(find_edit_->text());
}

void TFindDialog::SetFindText(std::string_view text) {
  find_edit_->setText(Limited(ToQString(text)));
}

void TFindDialog::SetOptions(TFindOptions options) {
  options_ = options;
  match_case_->setChecked((options & frMatchCase) != 0);
  whole_word_->setChecked((options & frWholeWord) != 0);
  if (down_ != nullptr) {
    ((options & frDown) != 0 ? down_ : up_)->setChecked(true);
  }
}

void TFindDialog::Execute() {
  if (destroyed_) return;
  if (!isVisible()) {
    find_edit_->selectAll();
    find_edit_->setFocus();
  }
  show();
  raise();
  activateWindow();
}

void TFindDialog::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  hide();
  // Not deleted here: the caller may be this dialog's own button handler,
  // with the button and this object still on the stack.
  deleteLater();
}

TFindOptions TFindDialog::ControlOptions() const {
  const bool down =
      down_ != nullptr ? down_->isChecked() : (options_ & frDown) != 0;
  return (down ? frDown : 0u) | (match_case_->isChecked() ? frMatchCase : 0u) |
         (whole_word_->isChecked() ? frWholeWord : 0u);
}

void TFindDialog::EnableButtons() {
  const bool enabled = !find_edit_->text().isEmpty();
  for (QPushButton* button : {find_next_, replace_, replace_all_}) {
    if (button != nullptr) button->setEnabled(enabled);
  }
}

void TFindDialog::Press(TFindOption button) {
  // A press may still arrive between Destroy() and the deletion.
  if (destroyed_) return;
  options_ = button | ControlOptions();
  // The handler may destroy or even delete this dialog: nothing of it is
  // touched afterwards.
  Guarded([&] { Raise(button); });
}

void TFindDialog::Raise(TFindOption button) {
  if (button != frFindNext) return;
  // A copy: the handler may replace the dialog's own, or delete the dialog.
  const auto handler = OnFind;
  if (handler) handler(*this);
}

TReplaceDialog::TReplaceDialog(QWidget* parent)
    : TFindDialog(TKind::kReplace, parent) {}

std::string TReplaceDialog::ReplaceText() const {
  return FromQString(replace_edit_->text());
}

void TReplaceDialog::SetReplaceText(std::string_view text) {
  replace_edit_->setText(Limited(ToQString(text)));
}

void TReplaceDialog::Raise(TFindOption button) {
  if (button != frReplace && button != frReplaceAll) {
    TFindDialog::Raise(button);
    return;
  }
  const auto handler = OnReplace;
  if (handler) handler(*this);
}

}  // namespace tarnwick

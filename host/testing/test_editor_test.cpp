// The test host's editor keeps the same reader and writer contract as the
// IDE's (editor_contract.h), so tests that drive the add-in through it see
// what a real host would do.
#include "host/testing/test_editor.h"

#include <gtest/gtest.h>

#include "host/testing/editor_contract.h"

namespace tarnwick::testing {
namespace {

class TTestEditorMaker : public TEditorMaker {
 public:
  THostRef<TIdeEditor> Make(const std::string& bytes) override {
    module_ = THostRef<TTestModule>(new TTestModule("C:\\P\\U.PAS", bytes));
    return THostRef<TIdeEditor>(module_->GetEditor());
  }
  std::string Bytes() override { return module_->Text(); }

 private:
  THostRef<TTestModule> module_;
};

TEST(TestHostEditor, KeepsTheReaderContract) {
  TTestEditorMaker maker;
  CheckEditorReader(maker);
}

TEST(TestHostEditor, KeepsTheWriterContract) {
  TTestEditorMaker maker;
  CheckEditorWriter(maker);
}

}  // namespace
}  // namespace tarnwick::testing

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "shell/exit_sequence.h"
#include "store/settings.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

const std::u16string kConfig = u"C:\\Quillo\\config.dat";
const std::u16string kLearned = u"C:\\Quillo\\en_cst.bin";

test::FakePlatform* Os_ = nullptr;
// What was on disk when the hooks were removed, and the order of the steps.
bool ConfigSavedBeforeUnhook = false;
bool LearnedSavedBeforeUnhook = false;
std::vector<std::string> Steps;

bool FailingUnhook() {
  Steps.push_back("unhook");
  ConfigSavedBeforeUnhook = Os_->HasFile(kConfig);
  LearnedSavedBeforeUnhook = Os_->HasFile(kLearned);
  return false;  // Windows removed a hook already
}

void StopWorker() {
  Steps.push_back(Os_->HasFile(kConfig) || Os_->HasFile(kLearned) ? "stop after a save" : "stop");
}

std::vector<uint8_t> SmallWordList() {
  std::vector<uint8_t> out = {2, 1, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0};
  for (char16_t c : std::u16string(u"apple")) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  out.resize(8 + 104, 0);
  return out;
}

TEST(ExitSequenceTest, TheHooksGoAndTheWorkerEndsBeforeSettingsAndLearnedWordsAreSavedAndAFailedUnhookIsNotFatal) {
  test::FakePlatform os;
  Os_ = &os;
  os.SetFile(u"C:\\Quillo\\en.bin", SmallWordList());
  Settings().LoadFile(u"C:\\nowhere\\config.dat");
  Settings().SetInt(u"LearnModeOn", 1);
  CreateDictionary(9, 1, u"");
  Char word[] = u"apple";
  Dictionary->InsertWord(word, 3);

  UnhookThenSave(kConfig.c_str(), FailingUnhook, StopWorker);
  EXPECT_EQ(Steps, (std::vector<std::string>{"unhook", "stop"}));
  EXPECT_FALSE(ConfigSavedBeforeUnhook);
  EXPECT_FALSE(LearnedSavedBeforeUnhook);
  EXPECT_TRUE(os.HasFile(kConfig));
  EXPECT_TRUE(os.messages.empty());  // no fatal box, and the process goes on to here
  const std::vector<uint8_t> learned = os.File(kLearned);
  EXPECT_EQ(learned[8], 8);  // apple: 5 + 3

  // The dictionary is released without a second save.
  os.fileLog.clear();
  DestroyDictionary(false);
  EXPECT_TRUE(os.fileLog.empty());
  Settings().LoadFile(u"C:\\nowhere\\config.dat");
  Os_ = nullptr;
}

}  // namespace
}  // namespace ql

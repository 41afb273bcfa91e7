/*
 * Gives each popup test a fresh SmartPopup on a fake platform and a recording window, with helpers
 * to fill its rows and step its fade.
 */
#pragma once

#include <gtest/gtest.h>

#include "popup/smart_popup.h"
#include "recording_window.h"
#include "support/fake_platform.h"

namespace ql::test {

class PopupTest : public ::testing::Test {
 protected:
  // Takes at most three words, the number of buffers.
  void SetItems(std::initializer_list<const char16_t*> words) {
    int n = 0;
    for (const char16_t* w : words) StrCopy(buffers[n++], 50, w);
    popup.SetItems(slots, n);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) popup.FadeStep();
  }
  void FullyShown() {
    popup.Show();
    Steps(4);
    window.alphas.clear();
  }

  FakePlatform os;
  RecordingPopupWindow window;
  // Has to come after window, because constructing the popup already calls Create on it.
  SmartPopup popup{window};
  Char buffers[3][50] = {};
  Char* slots[3] = {buffers[0], buffers[1], buffers[2]};
};

}  // namespace ql::test

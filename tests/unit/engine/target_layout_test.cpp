// Keys are read and characters typed through the layout of the foreground
// window's thread, whatever the program's own thread has.
#include <gtest/gtest.h>

#include "engine/target_layout.h"
#include "handler_fixture.h"

namespace ql::test {
namespace {

constexpr uintptr_t kGerman = 0x04070407;
constexpr uintptr_t kFrench = 0x040C040C;

constexpr KeyOutcome kPass = KeyOutcome::kPassOn;

// Names as MapVirtualKeyExW gives them: capitals for A to Z, the other
// letters as they are. The German layout swaps Y and Z and has its own keys for ö and ß; "/" is
// Shift+7. The French one has A and Q, Z and W apart from the US places,
// and its top row gives & é " ' ( - è _ ç à without Shift, the digits with.
void InstallGermanAndFrench(FakePlatform& os) {
  auto& de = os.keyNamesByLayout[kGerman];
  de = os.keyNames;
  de[0x15] = u"Z";
  de[0x2C] = u"Y";
  de[0x27] = u"\u00F6";
  de[0x0C] = u"\u00DF";
  auto& deScan = os.vkScanByLayout[kGerman];
  deScan = os.vkScan;
  deScan[u'\u00F6'] = 0xC0;
  deScan[u'\u00DF'] = 0xDB;
  deScan[u'/'] = 0x137;
  auto& fr = os.keyNamesByLayout[kFrench];
  fr = os.keyNames;
  fr[0x10] = u"A";
  fr[0x1E] = u"Q";
  fr[0x11] = u"Z";
  fr[0x2C] = u"W";
  const char16_t* top[] = {u"&", u"\u00E9", u"\"", u"'", u"(", u"-", u"\u00C8", u"_", u"\u00C7", u"\u00C0"};
  for (int i = 0; i < 10; ++i) fr[0x02 + static_cast<uint32_t>(i)] = top[i];
  auto& frScan = os.vkScanByLayout[kFrench];
  frScan = os.vkScan;
  for (char16_t d = u'0'; d <= u'9'; ++d) frScan[d] = static_cast<int16_t>(0x100 | d);
  frScan[u'&'] = 0x31;
  frScan[u'\u00E9'] = 0x32;
}

// Presses the keys with these scan codes (the hook's virtual keys do not
// matter to the reading).
void PressScans(HandlerFixture& f, std::initializer_list<uint32_t> scans) {
  for (uint32_t scan : scans) f.Tap(Key{0x41, scan});
}

TEST(TargetLayoutTest, KeysAreReadInTheForegroundWindowsLayout) {
  struct Case {
    const char* name;
    uintptr_t layout;
    std::initializer_list<uint32_t> scans;
    const char16_t* word;
  } cases[] = {
      // The keys US calls Y, Z and ";" and "-".
      {"german", kGerman, {0x15, 0x2C, 0x27, 0x0C}, u"zy\u00F6\u00DF"},
      {"us", 0x04090409, {0x15, 0x2C}, u"yz"},
      // The keys US calls Q, A, W, 2: the French "é" key is a letter.
      {"french", kFrench, {0x10, 0x1E, 0x11, 0x03}, u"aqz\u00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    InstallGermanAndFrench(f.os);
    f.os.threadLayout = 0x04090409;  // the program's own thread stays US
    f.os.foregroundLayout = c.layout;
    PressScans(f, c.scans);
    EXPECT_EQ(f.Word(), c.word);
  }
  // On AZERTY the unshifted top-row key "&" ends the word like any
  // separator.
  HandlerFixture f;
  InstallGermanAndFrench(f.os);
  f.os.foregroundLayout = kFrench;
  PressScans(f, {0x10, 0x02});
  EXPECT_EQ(f.Word(), u"");
}

TEST(TargetLayoutTest, ExpansionsAndAcceptsAreTypedThroughTheForegroundWindowsLayout) {
  struct Case {
    const char* name;
    uintptr_t layout;
    const char16_t* expansion;
    const char16_t* keys;
  } cases[] = {
      {"us", 0x04090409, u"1&/", u"1 ^1 v16 7 ^7 ^v16 v191 ^v191"},
      {"german", kGerman, u"\u00F6\u00DF/", u"v192 ^v192 v219 ^v219 v16 7 ^7 ^v16"},
      {"french", kFrench, u"1&\u00E9", u"v16 1 ^1 ^v16 1 ^1 2 ^2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    InstallGermanAndFrench(f.os);
    f.os.vkScan[u'/'] = 0xBF;
    f.os.vkScan[u'&'] = 0x137;
    f.os.foregroundLayout = c.layout;
    f.patterns.SetText(u"x", c.expansion);
    f.Type("x");
    f.Press(kCtrl);
    f.TakeTyped();
    f.Press(kSpace);
    EXPECT_EQ(f.TakeTyped(), std::u16string(u"^v162 v8 ^v8 ") + c.keys + u" v162");
  }
  // An accepted completion's missing letters: "ß" of "weiß" on the German
  // window is its own key, on the US one a Unicode character.
  for (uintptr_t layout : {kGerman, uintptr_t{0x04090409}}) {
    HandlerFixture f(0, {{u"wei\u00DF", 100}, {u"weit", 50}});
    InstallGermanAndFrench(f.os);
    f.os.foregroundLayout = layout;
    f.TypeAndRead("wei");
    f.TakeTyped();
    f.Tap(kSpace);
    EXPECT_EQ(f.TakeTyped(), layout == kGerman ? u"v219 ^v219 v32 ^v32" : u"u+00DF ^u+00DF v32 ^v32");
  }
}

// The layout is kept per foreground window, read again for another window
// and at the start of each word (a switch of the window's layout between
// words counts from the next word on).
TEST(TargetLayoutTest, TheLayoutFollowsTheWindowAndIsReadAgainForEachWord) {
  HandlerFixture f;
  InstallGermanAndFrench(f.os);
  f.os.foregroundLayout = kGerman;
  PressScans(f, {0x15});
  EXPECT_EQ(f.Word(), u"z");
  f.os.foregroundLayout = 0x04090409;  // switched within the word
  PressScans(f, {0x15});
  EXPECT_EQ(f.Word(), u"zz") << "the word keeps its layout";
  EXPECT_EQ(f.Tap(kSpace), kPass);
  PressScans(f, {0x15});
  EXPECT_EQ(f.Word(), u"y");
  // Another window with the German layout: read at once.
  f.os.foregroundWindow = 0x2000;
  f.os.foregroundLayout = kGerman;
  PressScans(f, {0x15});
  EXPECT_EQ(f.Word(), u"z");
  EXPECT_EQ(TargetLayout(), kGerman);
}

}  // namespace
}  // namespace ql::test

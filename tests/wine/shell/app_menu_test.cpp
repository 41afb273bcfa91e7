// The Application Menu as Windows holds it, read back item by item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32/program_handles.h"
#include "i18n/language_packs.h"
#include "shell/win32/app_menu.h"
#include "shell/win32/registry.h"
#include "shell/win32/tray.h"
#include "store/settings.h"
#include "wine/shell/shell_environment.h"

namespace ql {
namespace {

// Builds the application menu, copies it into plain Item trees and compares them with expected
// ids, texts, check marks and submenus. Most tests change settings or send WM_COMMAND to the main
// window, then call CurrentMenu again, because a tree shows just the state at the moment it was
// built. ReadMenu recurses into submenus and CheckedItems flattens the ticks of the tree. The last
// test takes another path: it sends tray messages and counts the items of the menu that is really
// on screen, from a timer that runs inside the menu's modal loop.
struct Item {
  std::u16string text;  // empty for a separator
  UINT id = 0;
  bool checked = false;
  bool separator = false;
  std::vector<Item> submenu;
};

// Recurses through hSubMenu, so the result mirrors the nesting of the menu. The texts are copied
// out, which lets the caller destroy the menu afterwards. Failures are reported with EXPECT
// because ASSERT needs a function that returns void.
std::vector<Item> ReadMenu(HMENU menu) {
  std::vector<Item> items;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
    // TRUE makes i a position; with FALSE it would be looked up as a command id.
    EXPECT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info)) << i;
    Item item;
    item.separator = (info.fType & MFT_SEPARATOR) != 0;
    // Separators always report themselves greyed.
    if (!item.separator) {
      EXPECT_EQ(info.fState & MFS_GRAYED, 0u) << "item " << i << " is greyed";
    }
    item.id = info.wID;
    item.checked = (info.fState & MFS_CHECKED) != 0;
    if (!item.separator) {
      wchar_t text[256] = {};
      MENUITEMINFOW string{};
      string.cbSize = sizeof(string);
      string.fMask = MIIM_STRING;
      string.dwTypeData = text;
      // On input cch is the room in the buffer, including the closing zero, so a text longer than
      // 255 units would be cut.
      string.cch = 256;
      EXPECT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &string)) << i;
      item.text = Utf16(text);
    }
    if (info.hSubMenu != nullptr) item.submenu = ReadMenu(info.hSubMenu);
    items.push_back(item);
  }
  return items;
}

std::vector<Item> CurrentMenu() {
  HMENU menu = CreateCurrentApplicationMenu();
  std::vector<Item> items = ReadMenu(menu);
  // Destroys the submenus too; the items hold copies and no handles.
  DestroyMenu(menu);
  return items;
}

std::u16string Text(int32_t id) { return TranslatedText(id); }

class ApplicationMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetProgramState(); }
  void TearDown() override { test::ResetProgramState(); }
};

TEST_F(ApplicationMenuTest, HoldsTheItemsInOrderWithTextsOfTheCurrentPack) {
  const std::vector<Item> menu = CurrentMenu();
  ASSERT_EQ(menu.size(), 23u);
  const std::vector<std::pair<UINT, int32_t>> plain = {
      {0, 0},         {20101, 10006}, {20106, 10008}, {20170, 10073}, {20190, 10157}, {20107, 20107},
      {20108, 20108}, {20200, 10170}, {20104, 20104}, {20105, 20105}, {104, 104},     {105, 105}};
  const int separators[] = {1, 3, 5, 9, 15, 18, 20};
  for (int i : separators) EXPECT_TRUE(menu[i].separator) << i;
  const std::pair<int, std::pair<UINT, int32_t>> items[] = {
      {0, {20101, 10006}},  {6, {20106, 10008}},  {7, {20170, 10073}},  {8, {20190, 10157}},
      {10, {20107, 20107}}, {11, {20108, 20108}}, {12, {20200, 10170}}, {13, {20104, 20104}},
      {19, {20105, 20105}}, {21, {104, 104}},     {22, {105, 105}}};
  for (const auto& [index, item] : items) {
    EXPECT_EQ(menu[index].id, item.first) << index;
    EXPECT_EQ(menu[index].text, Text(item.second)) << index;
    EXPECT_NE(menu[index].text, u"<unknown value>") << index;
    EXPECT_TRUE(menu[index].submenu.empty()) << index;
  }
  EXPECT_EQ(menu[14].id, 20119u);
  EXPECT_EQ(menu[14].text, Text(10100));

  EXPECT_EQ(menu[2].text, Text(10043));
  const std::pair<UINT, int32_t> dictionaries[] = {
      {20102, 10042}, {20103, 10041}, {20180, 10136}, {20181, 10137}, {20182, 10138}};
  ASSERT_EQ(menu[2].submenu.size(), std::size(dictionaries));
  for (size_t i = 0; i < std::size(dictionaries); ++i) {
    EXPECT_EQ(menu[2].submenu[i].id, dictionaries[i].first) << i;
    EXPECT_EQ(menu[2].submenu[i].text, Text(dictionaries[i].second)) << i;
    EXPECT_NE(menu[2].submenu[i].text, u"<unknown value>") << i;
  }

  EXPECT_EQ(menu[4].text, Text(10040));
  ASSERT_EQ(menu[4].submenu.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(menu[4].submenu[i].id, 55000u + i);
    EXPECT_EQ(menu[4].submenu[i].text, std::u16string(LanguagePacks[i].LanguageName));
  }

  EXPECT_EQ(menu[16].text, Text(10046));
  ASSERT_EQ(menu[16].submenu.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(menu[16].submenu[i].id, 20109u + i);
    EXPECT_EQ(menu[16].submenu[i].text, Text(20109 + i));
  }

  EXPECT_EQ(menu[17].text, Text(10101));
  ASSERT_EQ(menu[17].submenu.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(menu[17].submenu[i].id, 20113u + i);
    EXPECT_EQ(menu[17].submenu[i].text, Text(10102 + i));
    const std::u16string& delay = menu[17].submenu[i].text;
    EXPECT_EQ(std::wstring(delay.begin(), delay.end()), std::to_wstring(200 + 100 * i) + L" ms") << i;
  }
}

// Which items carry a check mark, as "id" strings in menu order.
std::vector<UINT> CheckedItems(const std::vector<Item>& menu) {
  std::vector<UINT> checked;
  for (const Item& item : menu) {
    if (item.checked) checked.push_back(item.id);
    // An entry comes before the ticks of its own submenu, which keeps the result in menu order.
    for (UINT id : CheckedItems(item.submenu)) checked.push_back(id);
  }
  return checked;
}

TEST_F(ApplicationMenuTest, ChecksTheChosenValuesAndNothingForValuesOutsideTheMenu) {
  EXPECT_EQ(CheckedItems(CurrentMenu()), (std::vector<UINT>{20102, 55001, 20111, 20114}));

  Settings().SetInt(u"Language", 24);
  Settings().SetInt(u"PopupFontSize", 4);
  Settings().SetInt(u"PopupWaitTime", 700);
  CurrentGuiLanguage = kGuiFrench;
  EXPECT_EQ(CheckedItems(CurrentMenu()), (std::vector<UINT>{20103, 55004, 20112, 20118}));

  Settings().SetInt(u"Language", 12);
  Settings().SetInt(u"PopupFontSize", 0);
  Settings().SetInt(u"PopupWaitTime", 250);
  EXPECT_EQ(CheckedItems(CurrentMenu()), (std::vector<UINT>{20181, 55004}));

  Settings().SetInt(u"Language", 17);  // no dictionary of that language
  Settings().SetInt(u"SuggestByContext", 1);
  EXPECT_EQ(CheckedItems(CurrentMenu()), (std::vector<UINT>{55004, 20170}));
}

TEST_F(ApplicationMenuTest, ItemsNameTheOtherStateOfTheirSwitch) {
  Settings().SetInt(u"ApplicationEnabled", 0);
  Settings().SetInt(u"LearnModeOn", 1);
  const std::vector<Item> menu = CurrentMenu();
  // The text names what a click will do: with the program switched off, item 0 takes 10007 instead
  // of 10006.
  EXPECT_EQ(menu[0].text, Text(10007));
  EXPECT_EQ(menu[6].text, Text(10009));
  // Without these two the checks above could pass with the same wording for both states.
  EXPECT_NE(Text(10006), Text(10007));
  EXPECT_NE(Text(10008), Text(10009));
}

TEST_F(ApplicationMenuTest, ChoosingAnInterfaceLanguageRebuildsTheMenuInIt) {
  const std::u16string english = CurrentMenu()[0].text;
  SendMessageW(MainWindow, WM_COMMAND, 55003, 0);  // German
  EXPECT_EQ(Settings().GetInt(u"GuiLanguage", -1), 3);
  EXPECT_EQ(CurrentGuiLanguage, kGuiGerman);
  const std::vector<Item> menu = CurrentMenu();
  EXPECT_EQ(menu[0].text, std::u16string(LanguagePacks[kGuiGerman].FindText(10006)));
  EXPECT_NE(menu[0].text, english);
  EXPECT_EQ(CheckedItems(menu)[1], 55003u);
  // No item stays in English.
  const std::vector<Item> englishMenu = [] {
    CurrentGuiLanguage = kGuiEnglish;
    std::vector<Item> items = CurrentMenu();
    CurrentGuiLanguage = kGuiGerman;
    return items;
  }();
  EXPECT_EQ(menu[14].text, std::u16string(LanguagePacks[kGuiGerman].FindText(10100)));
  EXPECT_NE(menu[14].text, englishMenu[14].text);
  EXPECT_EQ(menu[17].text, std::u16string(LanguagePacks[kGuiGerman].FindText(10101)));
  EXPECT_NE(menu[17].text, englishMenu[17].text);
}

TEST_F(ApplicationMenuTest, StartWithWindowsIsCheckedByTheRunValueAndFlipsIt) {
  RemoveStartWithWindows();
  ASSERT_FALSE(IsStartWithWindowsOn());
  EXPECT_FALSE(CurrentMenu()[10].checked);
  SendMessageW(MainWindow, WM_COMMAND, 20107, 0);
  EXPECT_TRUE(IsStartWithWindowsOn());
  EXPECT_TRUE(CurrentMenu()[10].checked);
  SendMessageW(MainWindow, WM_COMMAND, 20107, 0);
  EXPECT_FALSE(IsStartWithWindowsOn());
  EXPECT_FALSE(CurrentMenu()[10].checked);
  EXPECT_EQ(Settings().IntEntryCount(), test::kQuietIntKeys);
}

// What the tray notice opened: the item count of the tracked menu, read from
// inside its own modal loop, which a thread timer then ends.
int TrackedItems = -1;

// Runs on each timer tick until a visible menu window (class #32768) exists. -2 marks a window
// that gave no menu handle, which keeps it apart from -1, no menu at all. EndMenu then ends the
// modal loop, so the SendMessageW in TrayNotice can return.
void CALLBACK ReadTrackedMenu(HWND, UINT, UINT_PTR id, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (popup == nullptr || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, id);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  TrackedItems = menu != nullptr ? GetMenuItemCount(menu) : -2;
  EndMenu();
}

int TrayNotice(LPARAM mouseMessage) {
  TrackedItems = -1;
  // Must be set before the message is sent: SendMessageW does not return while a menu is being
  // tracked.
  UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadTrackedMenu);
  SendMessageW(MainWindow, WM_TRAY_NOTIFY, kTrayIconId, mouseMessage);
  // A menu that was not opened leaves the timer waiting; give it time to
  // find one that opened late.
  if (TrackedItems == -1) test::PumpUntil([] { return TrackedItems != -1; }, 300);
  // Needed when no menu opened; otherwise the callback has already killed the timer.
  KillTimer(nullptr, timer);
  return TrackedItems;
}

TEST_F(ApplicationMenuTest, EitherButtonReleaseOnTheIconTracksTheMenuAndNothingElseDoes) {
  EXPECT_EQ(TrayNotice(WM_LBUTTONUP), 23);
  EXPECT_EQ(TrayNotice(WM_RBUTTONUP), 23);
  for (LPARAM other : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MOUSEMOVE,
                       WM_MBUTTONUP, WM_CONTEXTMENU}) {
    EXPECT_EQ(TrayNotice(other), -1) << other;
  }
}

}  // namespace
}  // namespace ql

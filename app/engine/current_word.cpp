#include "engine/current_word.h"

#include "common/platform.h"
#include "engine/accept_undo.h"
#include "engine/suggestions.h"
#include "engine/target_layout.h"

namespace ql {

CurrentWordBuffer CurrentWord;

namespace {

// Some characters appear twice; the repetition has no effect.
const Char kWordSeparators[] = {
    u'~', u'!', u'@', u'#', u'$', u'%', u'^', u'&', u'*', u'(', u')', u'_', u'+', u'|',
    u'-', u'=', u'\\', u',', u'.', u'/', u'\\', u';', u'\'', u'`', u'[', u']', u'<', u'>',
    u'?', u'{', u'}', u'"', u'+', u'-', u'*', u'/', u'\t', u' ', u'\r', u'\n'};
static_assert(sizeof(kWordSeparators) / sizeof(kWordSeparators[0]) == 40);

// Invalidated only: the diagnostic window paints from its own message loop,
// never inside the keystroke hook that changed the word.
void RepaintMainWindow() { Os().InvalidateMainWindow(false); }

// Queries the key's name in the target's layout; 0 when the query fails.
int QueryKeyName(uint32_t scanCode, Char* name) { return Os().KeyNameInLayout(scanCode, TargetLayout(), name, 256); }

}  // namespace

bool IsWordSeparator(Char ch) {
  for (Char s : kWordSeparators) {
    if (s == ch) return true;
  }
  return false;
}

bool AppendChar(Char ch) {
  if (CurrentWord.length >= kWordUnits - 1) return false;
  CurrentWord.text[CurrentWord.length++] = ch;
  CurrentWord.text[CurrentWord.length] = 0;
  RepaintMainWindow();
  return true;
}

bool RemoveLastChar() {
  if (CurrentWord.length <= 0) return false;
  --CurrentWord.length;
  CurrentWord.text[CurrentWord.length] = 0;
  RepaintMainWindow();
  return true;
}

void ClearWord() {
  ForgetAccept();  // the word ended some other way: nothing left to take back
  CurrentWord.length = 0;
  CurrentWord.text[0] = 0;
}

void ResetWord() {
  ClearWord();
  UpdateSuggestions();
  RepaintMainWindow();
}

bool ReadWordKey(uint32_t scanCode, Char* ch) {
  Char name[256];
  if (QueryKeyName(scanCode, name) == 0) return false;
  if (StrLen(name) != 1 || IsWordSeparator(name[0])) return false;
  *ch = FoldChar(name[0]);
  return true;
}

bool IsWordKey(uint32_t scanCode) {
  Char ch = 0;
  return ReadWordKey(scanCode, &ch);
}

Char KeyChar(uint32_t scanCode) {
  Char ch = 0;
  return ReadWordKey(scanCode, &ch) ? ch : u'*';
}

}  // namespace ql

#include "store/expander_editing.h"

#include "common/file_io.h"

namespace ql {

Char* ExpansionDisplayForm(const Char* expansion, Char* out) {
  // One pass gives what replacing every CR LF and then every remaining LF
  // would, without rescanning the text for each break.
  int n = 0;
  const auto put = [&](Char c) {
    if (n < kDisplayFormUnits - 1) out[n++] = c;
  };
  for (const Char* p = expansion; *p != 0; ++p) {
    if (*p == u'\r' && p[1] == u'\n') {
      put(u'\\');
      put(u'n');
      ++p;
    } else if (*p == u'\n') {
      put(u'\\');
      put(u'n');
    } else if (*p == u'\r') {
      // A lone CR (only a file written elsewhere holds one) would otherwise
      // reach the list as a control character.
      put(u'\\');
      put(u'r');
    } else {
      put(*p);
    }
  }
  out[n] = 0;
  return out;
}

ExpanderEditing::ExpanderEditing(PropertiesBag& store, const Char* path) : store_(store) {
  StrCopy(path_, kExpanderPathUnits, path);
  display_[0] = 0;
}

const Char* ExpanderEditing::DisplayedExpansionAt(int32_t i) {
  return ExpansionDisplayForm(store_.TextValueAt(i), display_);
}

void ExpanderEditing::Save() {
  lastSaveWritten_ = false;
  if (store_.KeepsUnreadFile()) return;
  if (store_.RecordsNotLoaded() > 0) {
    Char backup[kExpanderPathUnits];
    const bool kept =
        FreeNameBeside(path_, kExpanderBackupSuffix, backup, kExpanderPathUnits) && CopyFileBytes(path_, backup);
    // A file that vanished since the load has nothing left to keep.
    if (!kept && FileMayExist(path_)) return;
    store_.ForgetRecordsNotLoaded();
  }
  lastSaveWritten_ = store_.SaveFile(path_);
}

PatternChange ExpanderEditing::Add(const PatternExchange& texts) {
  if (store_.HasTextKey(texts.pattern)) return PatternChange::kPatternInUse;
  if (!store_.SetText(texts.pattern, texts.expansion)) return PatternChange::kStoreFull;
  Save();
  return PatternChange::kDone;
}

bool ExpanderEditing::BeginEdit(int32_t i, PatternExchange& texts) const {
  if (!IsEntry(i)) return false;
  StrCopy(texts.pattern, kPropertyKeyUnits, store_.TextKeyAt(i));
  StrCopy(texts.expansion, kPropertyTextUnits, store_.TextValueAt(i));
  return true;
}

PatternChange ExpanderEditing::Edit(int32_t i, const PatternExchange& texts) {
  if (!IsEntry(i)) return PatternChange::kNoEntry;
  const int32_t j = store_.IndexOfTextKey(texts.pattern);
  if (j != -1 && j != i) return PatternChange::kPatternInUse;
  store_.SetTextEntryAt(i, texts.pattern, texts.expansion);
  Save();
  return PatternChange::kDone;
}

PatternChange ExpanderEditing::Remove(int32_t i) {
  const bool removed = IsEntry(i);
  if (removed) store_.RemoveTextEntryAt(i);
  Save();
  return removed ? PatternChange::kDone : PatternChange::kNoEntry;
}

}  // namespace ql

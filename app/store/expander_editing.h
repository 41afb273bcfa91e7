// What the expander's configuration dialogs do to the pattern store, apart
// from the windows themselves: the texts the two dialogs exchange, the rules
// for adding, editing and removing an entry, the one-line form in which the
// list shows an expansion, and the save after every change.
#pragma once

#include <cstdint>

#include "store/properties_bag.h"

namespace ql {

// The pattern field is read with this limit, terminator included, so a
// pattern holds at most 49 characters; a longer entry is cut.
inline constexpr int kPatternFieldUnits = 50;
inline constexpr int kExpansionFieldUnits = kPropertyTextUnits;
// Every line break of a 399-character expansion can double, and still fit.
inline constexpr int kDisplayFormUnits = 801;
inline constexpr int kExpanderPathUnits = 2000;
inline constexpr Char kExpanderFileName[] = u"expand.bin";
// Where a file holding more patterns than the store is kept before its first
// rewrite ("expand.bin.bak"; "expand.bin.2.bak" and so on beside earlier ones).
inline constexpr Char kExpanderBackupSuffix[] = u".bak";

// The texts handed to the pattern dialog and read back from it. The dialog
// opens in edit mode when the pattern is not empty.
struct PatternExchange {
  Char pattern[kPropertyKeyUnits] = {};
  Char expansion[kPropertyTextUnits] = {};

  void Clear() {
    pattern[0] = 0;
    expansion[0] = 0;
  }
  bool IsEditMode() const { return pattern[0] != 0; }
  // The accept button is enabled exactly when both texts are filled.
  bool CanAccept() const { return pattern[0] != 0 && expansion[0] != 0; }
};

// Writes the one-line form of an expansion into out (kDisplayFormUnits):
// every CR LF pair becomes the two characters \n, then every remaining LF
// does too, and a CR without LF becomes \r. Returns out.
Char* ExpansionDisplayForm(const Char* expansion, Char* out);

enum class PatternChange {
  kDone,
  kPatternInUse,  // another entry has this pattern: nothing changed
  kStoreFull,     // an add with every slot taken: nothing changed
  kNoEntry,       // no entry at that index: nothing changed
};

// The configurator's operations on the store. Every change (and every
// removal request, even one that removes nothing) rewrites the file at once;
// a file that cannot be written, or one the store could not read at
// start-up, leaves the change in memory only.
class ExpanderEditing {
 public:
  ExpanderEditing(PropertiesBag& store, const Char* path);

  int32_t Count() const { return store_.TextEntryCount(); }
  const Char* PatternAt(int32_t i) const { return store_.TextKeyAt(i); }
  // The display form of entry i's expansion, in a buffer owned by this
  // object: it stays valid until the next call, so a list control can read
  // it after the notification that asked for it has returned.
  const Char* DisplayedExpansionAt(int32_t i);

  // Appends the exchange's entry; refused when the pattern exists exactly.
  PatternChange Add(const PatternExchange& texts);
  // Fills the exchange with entry i for the edit dialog; false when i names
  // no entry (a selection mark of -1).
  bool BeginEdit(int32_t i, PatternExchange& texts) const;
  // Replaces entry i in place. Its own pattern, or one differing only in
  // case from another entry's, is allowed; another entry's exact pattern is
  // refused.
  PatternChange Edit(int32_t i, const PatternExchange& texts);
  // Removes entry i when there is one, then saves in any case.
  PatternChange Remove(int32_t i);

  // Every slot is taken: an add would be refused.
  bool IsFull() const { return store_.TextEntryCount() >= kPropertiesBagCapacity; }
  // Whether the last save reached the file; true before any.
  bool LastSaveWritten() const { return lastSaveWritten_; }
  // The file holds patterns the store could not read (another program held
  // it at start-up): it is never written over, and the user was told then.
  bool KeepsUnreadFile() const { return store_.KeepsUnreadFile(); }

 private:
  bool IsEntry(int32_t i) const { return i >= 0 && i < store_.TextEntryCount(); }
  void Save();

  PropertiesBag& store_;
  bool lastSaveWritten_ = true;
  Char path_[kExpanderPathUnits];
  Char display_[kDisplayFormUnits];
};

}  // namespace ql

#include "dictionary/win32/words_dialog.h"

#include <commctrl.h>

#include <memory>
#include <string>

#include "common/file_io.h"
#include "common/file_worker.h"
#include "common/platform.h"
#include "common/win32/file_picker.h"
#include "common/win32/program_handles.h"
#include "dictionary/dictionary.h"
#include "dictionary/user_words.h"
#include "dictionary/words_backup.h"
#include "i18n/language_packs.h"
#include "i18n/win32/control_text.h"
#include "resources/resource.h"

namespace ql {

namespace {

constexpr int32_t kCaptionText = 10171;
constexpr int32_t kWordColumnText = 10173;
constexpr int32_t kSourceColumnText = 10174;
constexpr int32_t kChangeColumnText = 10175;
constexpr int32_t kLearnedText = 10176;
constexpr int32_t kCustomText = 10177;
constexpr int32_t kBlockedText = 10178;
constexpr int32_t kCloseText = 10190;
constexpr int32_t kForgetQuestionText = 10191;  // "%s": where the old copy is kept
constexpr int32_t kNewWordText = 10197;
constexpr int32_t kLevelText = 10198;  // "%d"
constexpr int32_t kBackedUpText = 10192;       // "%s"
constexpr int32_t kRestoredText = 10193;       // "%s", "%d"
constexpr int32_t kBadBackupLineText = 10194;  // "%s", "%d"
constexpr int32_t kBackupTooLargeText = 10195; // "%s"
constexpr int32_t kNotWrittenText = 10196;     // "%s"
constexpr int32_t kNotReadText = 10199;         // "%s"
// The files the window shows were read on the file worker.
constexpr UINT kFilesRead = WM_APP + 41;
// A restore's file half is done (lParam: its outcome).
constexpr UINT kRestoreRead = WM_APP + 42;
// The file dialog of Back Up... or Restore... ended (wParam: its ticket).
constexpr UINT kFilePicked = WM_APP + 43;

constexpr int kTranslatedControls[] = {IDC_WORDS_SEARCH_LABEL, IDC_WORDS_BLOCK,   IDC_WORDS_UNBLOCK,
                                       IDC_WORDS_UNLEARN,      IDC_WORDS_DELETE_CUSTOM, IDC_WORDS_FORGET,
                                       IDC_WORDS_BACKUP,       IDC_WORDS_RESTORE};

std::unique_ptr<UserWordsSession> g_session;
std::shared_ptr<UserWordFiles> g_files;
std::shared_ptr<RestoreOutcome> g_restore;
std::u16string g_restorePath;
// The open file dialog's ticket, 0 when none; and which button opened it.
uintptr_t g_pickTicket = 0;
bool g_pickForBackUp = false;

void Tell(HWND owner, int32_t textId, std::initializer_list<FormatArg> args, UINT icon) {
  Char text[2048];
  FormatText(text, 2048, TranslatedText(textId), args);
  MessageBoxW(owner, Wide(text), Wide(TranslatedText(kCaptionText)), MB_OK | icon);
}

void BackUpTo(const std::u16string& path) {
  if (Dictionary == nullptr) return;
  // The snapshot is taken here; collecting and writing run on the worker.
  PostFileJob([path, now = SnapshotOf(*Dictionary)] {
    const bool written = WriteWordsBackupFile(path.c_str(), CollectWordsBackup(now));
    Char text[2048];
    FormatText(text, 2048, TranslatedText(written ? kBackedUpText : kNotWrittenText), {path.c_str()});
    Os().MessageBox(text, TranslatedText(kCaptionText), written ? kMbIconInformation : kMbIconWarning);
  });
}

void RestoreFrom(HWND dialog, const std::u16string& path) {
  if (Dictionary == nullptr) return;
  auto outcome = std::make_shared<RestoreOutcome>();
  g_restore = outcome;
  g_restorePath = path;
  PostFileJob([path, outcome, dialog, now = SnapshotOf(*Dictionary)] {
    *outcome = RestoreWordsFiles(path.c_str(), now);
    PostMessageW(dialog, kRestoreRead, 0, reinterpret_cast<LPARAM>(outcome.get()));
  });
}

// Back Up... and Restore... choose their file in a dialog of its own thread
// (see file_picker.h); while it is open neither button starts another.
void EnablePickButtons(HWND dialog, bool on) {
  for (int id : {IDC_WORDS_BACKUP, IDC_WORDS_RESTORE}) {
    HWND button = GetDlgItem(dialog, id);
    // A disabled control keeps no focus: the search box takes it.
    if (!on && GetFocus() == button) {
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_WORDS_SEARCH)), TRUE);
    }
    EnableWindow(button, on);
  }
}

void StartPick(HWND dialog, bool backUp) {
  if (Dictionary == nullptr || g_pickTicket != 0) return;
  wchar_t name[64] = {};
  if (backUp) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wsprintfW(name, L"Quillo words %04u-%02u-%02u.txt", now.wYear, now.wMonth, now.wDay);
  }
  g_pickTicket = StartFilePick(dialog, kFilePicked, backUp, reinterpret_cast<const Char*>(name));
  if (g_pickTicket == 0) return;
  g_pickForBackUp = backUp;
  EnablePickButtons(dialog, false);
}

void FinishPick(HWND dialog, uintptr_t ticket) {
  if (ticket == 0 || ticket != g_pickTicket) return;
  g_pickTicket = 0;
  const std::u16string path = TakePickedFile(ticket);
  EnablePickButtons(dialog, true);
  // The file dialog had no owner to give the activation back to.
  SetForegroundWindow(dialog);
  if (path.empty()) return;
  if (g_pickForBackUp) {
    BackUpTo(path);
  } else {
    RestoreFrom(dialog, path);
  }
}

void FinishRestore(HWND dialog) {
  const RestoreOutcome& outcome = *g_restore;
  const Char* path = g_restorePath.c_str();
  switch (outcome.read.status) {
    case BackupReadResult::Status::kRead:
      if (Dictionary != nullptr) ApplyRestoreToDictionary(*Dictionary, outcome);
      Tell(dialog, kRestoredText, {path, static_cast<int>(outcome.changed)}, MB_ICONINFORMATION);
      break;
    case BackupReadResult::Status::kBadLine:
      Tell(dialog, kBadBackupLineText, {path, static_cast<int>(outcome.read.badLine)}, MB_ICONWARNING);
      break;
    case BackupReadResult::Status::kTooLarge:
      Tell(dialog, kBackupTooLargeText, {path}, MB_ICONWARNING);
      break;
    case BackupReadResult::Status::kUnreadable:
      Tell(dialog, kNotReadText, {path}, MB_ICONWARNING);
      break;
  }
  g_restore.reset();
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_WORDS_LIST); }

// The row of the selected item, -1 when none.
int32_t SelectedRow(HWND dialog) {
  if (g_session == nullptr) return -1;
  const int item = ListView_GetNextItem(List(dialog), -1, LVNI_SELECTED);
  if (item < 0 || item >= static_cast<int>(g_session->Shown().size())) return -1;
  return g_session->Shown()[static_cast<size_t>(item)];
}

void UpdateButtons(HWND dialog) {
  const int32_t row = SelectedRow(dialog);
  const UserWord* w = row >= 0 ? &g_session->Rows()[static_cast<size_t>(row)] : nullptr;
  EnableWindow(GetDlgItem(dialog, IDC_WORDS_BLOCK), w != nullptr && w->source != UserWordSource::kBlocked);
  EnableWindow(GetDlgItem(dialog, IDC_WORDS_UNBLOCK), w != nullptr && w->source == UserWordSource::kBlocked);
  EnableWindow(GetDlgItem(dialog, IDC_WORDS_UNLEARN), w != nullptr && w->source == UserWordSource::kLearned);
  EnableWindow(GetDlgItem(dialog, IDC_WORDS_DELETE_CUSTOM), w != nullptr && w->source == UserWordSource::kCustom);
  EnableWindow(GetDlgItem(dialog, IDC_WORDS_FORGET), g_session != nullptr);
}

// The list shows the rows that match the search; the first is selected, so
// that the buttons act on what the search found.
void ShowRows(HWND dialog) {
  HWND list = List(dialog);
  const int count = g_session != nullptr ? static_cast<int>(g_session->Shown().size()) : 0;
  ListView_SetItemCountEx(list, count, 0);
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (count > 0) ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  InvalidateRect(list, nullptr, TRUE);
  UpdateButtons(dialog);
}

void FollowSearch(HWND dialog) {
  if (g_session == nullptr) return;
  Char text[kWordSlotUnits * 2] = {};
  GetDlgItemTextW(dialog, IDC_WORDS_SEARCH, Wide(text), kWordSlotUnits * 2);
  g_session->Search(text);
  ShowRows(dialog);
}

void AddColumn(HWND list, int index, int32_t textId, int width) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = const_cast<wchar_t*>(Wide(TranslatedText(textId)));
  column.cx = width;
  column.iSubItem = index;
  ListView_InsertColumn(list, index, &column);
}

void InitWordsDialog(HWND dialog) {
  SetWindowTextW(dialog, Wide(TranslatedText(kCaptionText)));
  for (int id : kTranslatedControls) SetControlText(dialog, id, id);
  SetControlText(dialog, IDCANCEL, kCloseText);
  SendDlgItemMessageW(dialog, IDC_WORDS_SEARCH, EM_LIMITTEXT, kWordSlotUnits - 1, 0);
  HWND list = List(dialog);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  RECT box;
  GetClientRect(list, &box);
  const int width = box.right - box.left - GetSystemMetrics(SM_CXVSCROLL);
  AddColumn(list, 0, kWordColumnText, width * 45 / 100);
  AddColumn(list, 1, kSourceColumnText, width * 30 / 100);
  AddColumn(list, 2, kChangeColumnText, width - width * 45 / 100 - width * 30 / 100);
  g_session.reset();
  ShowRows(dialog);
  if (Dictionary == nullptr) return;
  // The files are read off this thread: it runs the keyboard hooks.
  auto files = std::make_shared<UserWordFiles>();
  files->language = Dictionary->GetLanguage();
  files->learnMode = Dictionary->LearnMode();
  g_files = files;
  PostFileJob([files, dialog] {
    ReadUserWordFiles(files.get());
    PostMessageW(dialog, kFilesRead, 0, reinterpret_cast<LPARAM>(files.get()));
  });
}

void FillItem(NMLVDISPINFOW* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.cchTextMax <= 0 || g_session == nullptr) return;
  Char* out = reinterpret_cast<Char*>(info->item.pszText);
  const int cap = info->item.cchTextMax;
  out[0] = 0;
  const size_t item = static_cast<size_t>(info->item.iItem);
  if (item >= g_session->Shown().size()) return;
  const UserWord& w = g_session->Rows()[static_cast<size_t>(g_session->Shown()[item])];
  switch (info->item.iSubItem) {
    case 0:
      StrCopy(out, cap, w.text.c_str());
      break;
    case 1:
      StrCopy(out, cap,
              TranslatedText(w.source == UserWordSource::kLearned  ? kLearnedText
                             : w.source == UserWordSource::kCustom ? kCustomText
                                                                   : kBlockedText));
      break;
    default:
      if (w.source == UserWordSource::kLearned) {
        if (w.newWord) {
          StrCopy(out, cap, TranslatedText(kNewWordText));
        } else {
          FormatText(out, cap, w.change > 0 ? u"+%d" : u"%d", {static_cast<int>(w.change)});
        }
      } else if (w.source == UserWordSource::kCustom) {
        FormatText(out, cap, TranslatedText(kLevelText), {static_cast<int>(w.level)});
      }
      break;
  }
}

void Act(HWND dialog, int command) {
  if (command == IDC_WORDS_RESTORE) {
    StartPick(dialog, false);
    return;
  }
  if (g_session == nullptr) return;
  const int32_t row = SelectedRow(dialog);
  if (command == IDC_WORDS_BACKUP) {
    StartPick(dialog, true);
    return;
  }
  if (command == IDC_WORDS_FORGET) {
    Char question[2048];
    FormatText(question, 2048, TranslatedText(kForgetQuestionText), {g_session->LearnedCopyAsideName().c_str()});
    if (MessageBoxW(dialog, Wide(question), Wide(TranslatedText(kCaptionText)), MB_YESNO | MB_ICONQUESTION) != IDYES) {
      return;
    }
    g_session->ForgetEverythingLearned();
    ShowRows(dialog);
    return;
  }
  if (row < 0) return;
  const std::u16string word = g_session->Rows()[static_cast<size_t>(row)].text;
  switch (command) {
    case IDC_WORDS_BLOCK:
      if (!g_session->Block(word) && Dictionary != nullptr && Dictionary->Blocked().Full() &&
          !Dictionary->IsBlocked(word.c_str())) {
        FreqDictionary::TellNotBlocked(word.c_str(), BlockedAdd::kFull);
      }
      break;
    case IDC_WORDS_UNBLOCK:
      g_session->Unblock(word);
      break;
    case IDC_WORDS_UNLEARN:
      g_session->RemoveLearnedChange(row);
      break;
    case IDC_WORDS_DELETE_CUSTOM:
      g_session->DeleteCustomWord(row);
      break;
    default:
      return;
  }
  ShowRows(dialog);
}

}  // namespace

INT_PTR CALLBACK WordsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitWordsDialog(dialog);
      return TRUE;
    case kFilesRead:
      // Only the answer to this opening counts.
      if (g_files == nullptr || reinterpret_cast<LPARAM>(g_files.get()) != lParam || Dictionary == nullptr) return TRUE;
      g_session = std::make_unique<UserWordsSession>(*Dictionary, g_files);
      FollowSearch(dialog);
      return TRUE;
    case kFilePicked:
      FinishPick(dialog, static_cast<uintptr_t>(wParam));
      return TRUE;
    case kRestoreRead:
      if (g_restore == nullptr || reinterpret_cast<LPARAM>(g_restore.get()) != lParam) return TRUE;
      FinishRestore(dialog);
      // What the window shows is read again.
      if (Dictionary != nullptr) {
        auto files = std::make_shared<UserWordFiles>();
        files->language = Dictionary->GetLanguage();
        files->learnMode = Dictionary->LearnMode();
        g_files = files;
        PostFileJob([files, dialog] {
          ReadUserWordFiles(files.get());
          PostMessageW(dialog, kFilesRead, 0, reinterpret_cast<LPARAM>(files.get()));
        });
      }
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != IDC_WORDS_LIST) return FALSE;
      if (header->code == LVN_GETDISPINFOW) FillItem(reinterpret_cast<NMLVDISPINFOW*>(lParam));
      if (header->code == LVN_ITEMCHANGED) UpdateButtons(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDC_WORDS_SEARCH) {
        if (HIWORD(wParam) == EN_CHANGE) FollowSearch(dialog);
        return TRUE;
      }
      if (id == IDCANCEL || id == IDOK) {
        EndDialog(dialog, id);
        return TRUE;
      }
      Act(dialog, id);
      return TRUE;
    }
    case WM_DESTROY:
      // An open file dialog goes with the window; what it would choose is
      // not used.
      if (g_pickTicket != 0) CancelFilePick();
      g_pickTicket = 0;
      g_session.reset();
      g_files.reset();
      g_restore.reset();
      return FALSE;
    default:
      return FALSE;
  }
}

void ShowWordsDialog(HWND owner) {
  DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_WORDS), owner, WordsDialog, 0);
}

}  // namespace ql

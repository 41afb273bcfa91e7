// Which dictionary serves, and changing it without a file on the main thread.
//
// The main thread owns the hooks, so while they are installed it never reads
// or writes a word list: a worker thread loads the list asked for (or takes
// it from the lists it keeps), hands it over through a notice, and the main
// thread swaps it in; the old dictionary serves until then. The one that
// leaves goes back to the worker, which saves its learned copy (nobody else
// touches it any more) and keeps it for the next time, so a switch back and
// forth costs no load. Each language keeps one list there.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

// English and Romanian are always offered. German, French and Italian are
// offered when their base list opens with a sound header, looked at once by
// ProbeDictionaryLanguages (before the hooks); a list that proves damaged
// when it is loaded later is not offered from then on. The user is told
// about each list once after the probe.
void ProbeDictionaryLanguages();
bool DictionaryLanguageOffered(int32_t language);

// Creates Dictionary at start-up, before the hooks: the language asked for
// when it is offered and its list loads, else English, and the user is told
// once which list could not be used.
void CreateStartDictionary(int32_t language, int32_t learnMode, const Char* pattern);

// Called on the worker thread when a dictionary waits for
// TakeReadyDictionary: the Win32 side posts a message to the main window.
using DictionaryReadyNotice = void (*)();
// Starts the worker; false when the thread cannot start (switches then load
// in place, as before the worker).
bool StartDictionaryWorker(DictionaryReadyNotice notice);
// Lets the worker finish the saves handed to it, ends it and frees the
// lists it kept. Dictionary stays as it is.
void StopDictionaryWorker();
bool DictionaryWorkerRunning();

// Asks for the dictionary of the language (one that is not offered means
// English) and learn mode. With the worker running this returns at once and
// allocates nothing (the keystroke path may ask); without it the switch
// happens here. Asking for what serves already cancels any switch under way.
void RequestDictionary(int32_t language, int32_t learnMode);
// The language of the latest request (or of Dictionary before any).
int32_t RequestedDictionaryLanguage();
// On the main thread, after the notice: swaps in the dictionary the worker
// has ready when it is the latest asked for (its matching pattern and mode
// carried over), and hands the old one to the worker. A list that could not
// be loaded is no longer offered and the user is told once. Returns true
// when Dictionary changed.
bool TakeReadyDictionary();

// The lists the worker keeps are out of date (the custom words changed):
// it drops them, and loads them again when they are asked for.
void ForgetKeptDictionaries();

}  // namespace ql

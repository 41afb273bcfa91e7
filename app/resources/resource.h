// Resource and command ids of Quillo. One header for the resource script and
// the code; the numbers are fixed (translation text ids equal control ids).
#pragma once

// Icons and bitmaps.
#define IDI_QUILLO 2
#define IDI_TRAY_START 107
#define IDI_TRAY_ENABLED 134
#define IDI_TRAY_DISABLED 135
#define IDB_NOTIFICATION_AREA 141

// Menu, accelerators and the string with the main window's class name.
#define IDR_MAIN 109
#define IDS_MAIN_WINDOW_CLASS 109

// Dialog templates.
#define IDD_ABOUT 103
#define IDD_SETTINGS 129
#define IDD_WELCOME 140
#define IDD_ALREADY_RUNNING 146
#define IDD_WARNING 148
#define IDD_ADD_WORD 149
#define IDD_EXPANDER_CONFIG 150
#define IDD_PATTERN 151
// The settings dialog's pages, child dialogs on its tabs.
#define IDD_SETTINGS_PAGE_SUGGESTIONS 10255
#define IDD_SETTINGS_PAGE_DICTIONARY 10256
#define IDD_SETTINGS_PAGE_FILTERS 10257
#define IDD_SETTINGS_PAGE_APPEARANCE 10258
#define IDD_WORDS 152

// Commands of the class menu, the accelerators and the Application Menu.
#define IDM_ABOUT 104
#define IDM_EXIT 105
#define IDM_TOGGLE_ENABLED 20101
#define IDM_DICT_ENGLISH 20102
#define IDM_DICT_ROMANIAN 20103
#define IDM_SETTINGS 20104
#define IDM_HELP 20105
#define IDM_TOGGLE_LEARN 20106
#define IDM_START_WITH_WINDOWS 20107
#define IDM_ADD_WORD 20108
#define IDM_MANAGE_WORDS 20200
#define IDM_FONT_SIZE_1 20109
#define IDM_FONT_SIZE_4 20112
#define IDM_DELAY_200 20113
#define IDM_DELAY_700 20118
#define IDM_CONFIGURE_EXPANDER 20119
// Suggestions ranked by context.
#define IDM_TOGGLE_CONTEXT 20170
// The next word offered before its first letter.
#define IDM_TOGGLE_PREDICTION 20190
// The other dictionary languages.
#define IDM_DICT_GERMAN 20180
#define IDM_DICT_FRENCH 20181
#define IDM_DICT_ITALIAN 20182
#define IDM_GUI_LANGUAGE_FIRST 55000
#define IDM_GUI_LANGUAGE_LAST 55030

// About box (103).
#define IDC_ABOUT_ICON 10001
#define IDC_ABOUT_BUILD 1021
#define IDC_ABOUT_WEBSITE 1022
#define IDC_ABOUT_GROUP 1031

// Welcome (140).
#define IDC_WELCOME_THANKS 1019
#define IDC_WELCOME_GROUP 1044
#define IDC_WELCOME_TEXT1 1045
#define IDC_WELCOME_TEXT2 1046
#define IDC_WELCOME_TEXT3 1047
#define IDC_WELCOME_TEXT4 1048

// Already running (146).
#define IDC_RUNNING_FIRST_LINE 1020
#define IDC_RUNNING_GROUP 1032
#define IDC_RUNNING_TEXT1 1033
#define IDC_RUNNING_TEXT2 1034
#define IDC_RUNNING_TEXT3 1035

// Warning box (148).
#define IDC_WARNING_HELP 1018
#define IDC_WARNING_NEVER_AGAIN 1028
#define IDC_WARNING_MESSAGE 1029
#define IDC_WARNING_GROUP 1030

// Settings (129).
#define IDC_SHOW_ON_CTRL_SPACE 1002
#define IDC_SHOW_AFTER_3 1003
#define IDC_SHOW_AFTER_2 1004
#define IDC_SHOW_AFTER_4 1005
#define IDC_FOLLOW_CURSOR 1006
#define IDC_FILTER_WINDOWS 1007
#define IDC_FILTER_PROCESSES 1008
#define IDC_WINDOW_NAMES 1009
#define IDC_PROCESS_NAMES 1010
#define IDC_ACCEPT_ENTER 1012
#define IDC_ACCEPT_SPACE 1013
#define IDC_ACCEPT_TAB 1014
#define IDC_DICT_ENGLISH 1015
#define IDC_DICT_ROMANIAN 1017
#define IDC_SETTINGS_HELP 1018
#define IDC_QUICK_HELP_TEXT 1023
#define IDC_GROUP_QUICK_HELP 1036
#define IDC_GROUP_ACCEPT 1037
#define IDC_GROUP_DICTIONARY 1038
#define IDC_GROUP_ACTIVATE 1039
#define IDC_GROUP_POPUP 1040
#define IDC_MATCH_WITHOUT_DIACRITICS 10050
// Suggestions ranked by context: the switch and the note shown while the
// word-pair table is missing (each control's caption is the text of its id).
#define IDC_SUGGEST_BY_CONTEXT 10070
#define IDC_CONTEXT_TABLE_MISSING 10071
// The tabs over the settings pages; each tab's caption is a text of its own.
#define IDC_SETTINGS_TABS 10254
#define IDT_TAB_SUGGESTIONS 10250
#define IDT_TAB_DICTIONARY 10251
#define IDT_TAB_FILTERS 10252
#define IDT_TAB_APPEARANCE 10253
// Offering the next word, choosing the popup's items by number, and how many
// it offers (a label and a drop-down list of 1 to 9; the list has no text of
// its own).
#define IDC_PREDICT_NEXT_WORD 10150
#define IDC_NUMBER_KEYS_SELECT 10152
#define IDC_SUGGESTION_COUNT_LABEL 10154
#define IDC_SUGGESTION_COUNT 10156
// The other dictionary languages and choosing the dictionary by the keyboard
// language (each control's caption is the text of its id).
#define IDC_DICT_GERMAN 10130
#define IDC_DICT_FRENCH 10131
#define IDC_DICT_ITALIAN 10132
#define IDC_FOLLOW_KEYBOARD_LANGUAGE 10139
// The popup follows Windows' dark mode (its caption is the text of its id).
#define IDC_MATCH_DARK_MODE 10237

// Add word (149).
#define IDC_ADD_WORD_PROMPT 1049
#define IDC_ADD_WORD_EDIT 1050
#define IDC_ADD_WORD_COUNTER 1051
#define IDC_ADD_WORD_HOW_OFTEN 1052
#define IDC_ADD_WORD_GROUP 1053
#define IDC_ADD_WORD_RARELY 1054
#define IDC_ADD_WORD_SOMETIMES 1055
#define IDC_ADD_WORD_VERY_OFTEN 1056
#define IDC_ADD_WORD_NOTE 1060

// Expander configuration (150) and pattern (151).
#define IDC_EXPANDER_ADD 1018
#define IDC_EXPANDER_REMOVE 1061
#define IDC_EXPANDER_EDIT 1062
#define IDC_EXPANDER_LIST 1063
#define IDC_PATTERN_EDIT 1064
#define IDC_EXPANSION_EDIT 1065
// The expander dialogs' texts that are not buttons: each needs an id to take
// its translated text.
#define IDC_EXPANDER_INTRO 1066
#define IDC_EXPANDER_GROUP 1067
#define IDC_PATTERN_GROUP 1068
#define IDC_PATTERN_PROMPT 1069
#define IDC_PATTERN_LIMIT 1070
#define IDC_EXPANSION_PROMPT 1071

// The words window (152): each button's and label's id is its text id.
#define IDC_WORDS_SEARCH_LABEL 10172
#define IDC_WORDS_BLOCK 10179
#define IDC_WORDS_UNBLOCK 10184
#define IDC_WORDS_UNLEARN 10185
#define IDC_WORDS_DELETE_CUSTOM 10186
#define IDC_WORDS_FORGET 10187
#define IDC_WORDS_BACKUP 10188
#define IDC_WORDS_RESTORE 10189
#define IDC_WORDS_SEARCH 1090
#define IDC_WORDS_LIST 1091

#pragma once
// Start-up reading of the settings (Settings(), app/Settings.h) from the settings store.

// Reads every setting that the store holds into memory and writes the in-memory default of
// every missing one back, in a fixed order: Idiotic, SQLFolder, SyntaxHighlight, ExpandSql,
// HideInactive, HidePeriod, SplashPeriod; then the layouts and reports folder paths are set
// and the layouts folder is created when missing; then KeyPrefix, ParamBegin, ParamEnd,
// FireReport, PopupStruct, QueryTimeout (handed to the access layer), HistoryLines (handed to
// the history log).
// When the options key cannot be opened everything keeps its default and the folder paths
// stay empty. When the layouts folder neither exists nor can be created, "Can't create Layout
// save folder!!" is shown and the last five settings keep their defaults, neither read nor
// written. Returns true when every setting was handled.
bool LoadOptions();

// Shows why the settings store could not be saved (the file and the system's reason) when a
// change since the last call was not written; true when there was such a problem. Commands
// that change settings or registrations call it once when they are done.
bool ReportSettingsSaveProblem();

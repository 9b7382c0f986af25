// The --settings file: settings-asset fields that replace the shipped asset's values.
#pragma once
#include <string>

namespace client {

// Loads the shipped asset (the engine must be running), applies the JSON object in `file` over it
// and makes the result the asset every accessor reads. False with *error when the file cannot be
// read, is not a JSON object, names an unknown field or gives a field a value of the wrong kind.
bool ApplySettingsOverride(const std::string& file, std::string* error);

// The same over JSON text; `source` names it in errors. Text nested deeper than kMaxSettingsDepth
// is refused.
inline constexpr int kMaxSettingsDepth = 32;
bool ApplySettingsOverrideText(const std::string& text, const std::string& source, std::string* error);

// Checks the settings the client cannot start with (the shipped asset and any override applied):
// an AppName that is not one plain folder name. False with *error saying why.
bool CheckStartupSettings(std::string* error);

}  // namespace client

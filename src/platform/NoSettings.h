#pragma once

namespace galvista {

/// The program keeps no settings between runs, but Qt's own dialogs save their history (folders
/// visited, custom colours) to a settings file of their own. This points Qt's per-user settings at
/// a place where no file can ever be made, so that history lives in memory only. Call it once,
/// before the first dialog opens.
void KeepNoSettingsFile();

}  // namespace galvista

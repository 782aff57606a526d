#pragma once

// The fields of a game entry in Velmor.cfg and of a game definition in
// Velmorcfg.cfg, as code names them: a misspelt field does not compile.
enum class GameField { Name, Path, PatchInfoUrl, Interval, Launcher, Exe, Time, TrustLauncher };

// The field's name in the files, attribute or element alike.
const char* GameFieldName(GameField field);

#include "game/GameField.h"

const char* GameFieldName(GameField field)
{
    switch (field) {
    case GameField::Name:
        return "name";
    case GameField::Path:
        return "path";
    case GameField::PatchInfoUrl:
        return "patch_info_url";
    case GameField::Interval:
        return "interval";
    case GameField::Launcher:
        return "launcher";
    case GameField::Exe:
        return "exe";
    case GameField::Time:
        return "time";
    case GameField::TrustLauncher:
        return "trust_launcher";
    }
    return "";
}

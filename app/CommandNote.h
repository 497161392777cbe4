#pragma once

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

#include "volumes/VolumePage.h"

// The texts of the main window's last-command note: what Calculate or Accumulate wrote into a
// volume field, and from which parts.

// One side: "壳程 2485.3 L = 筒体 3015.9 + 封头 301.0 − 换热管外体积 831.6". `written` is the
// field's text after the command ("清空" when it was emptied); `before`, for Accumulate, the value
// the parts were added to.
QString SideNote(std::u16string_view side, const QString& written, std::optional<double> before,
                 const std::vector<VolumeTerm>& terms);

// After an undo: "撤销 计算: 壳程恢复为 123 L，管程恢复为空".
QString UndoNote(const QString& command, const QString& shell, const QString& tube);

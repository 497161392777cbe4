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

// Calculate found nothing for a side on the pages and left its volume: "壳程 保留 1728.4
// L（各页没有
//壳程容积）", or "壳程 未填（各页没有壳程容积）".
QString KeptVolumeNote(std::u16string_view side, const QString& kept);

// A volume typed by hand: "手动输入: 壳程容积 1728.4 L", or "… 已清空".
QString TypedVolumeNote(std::u16string_view side, const QString& typed);

// After an undo: "撤销 计算: 壳程恢复为 123 L，管程恢复为空".
QString UndoNote(const QString& command, const QString& shell, const QString& tube);

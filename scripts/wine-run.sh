#!/usr/bin/env bash
# Runs one Windows program under wine64 with a time bound: CTest's emulator for the cross-built
# tests, and the runner of every Windows program scripts/windows-check.sh starts.
#   scripts/wine-run.sh <program.exe> [arguments...]
# Environment: WINEPREFIX (required, a prefix of the caller's), DISPLAY (the virtual display),
# VESCAT_WINE_PATH (folders of DLLs, Unix paths, colon-separated), VESCAT_WINE_TIMEOUT (seconds,
# default 300). The windows platform plugin, unless QT_QPA_PLATFORM says otherwise.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix to run in}"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "wine-run: no wine64 found" >&2; exit 127; }
export WINEDEBUG=${WINEDEBUG:--all}
# Wine names the Unix side's files in the locale's character set: under the C locale (a bare
# environment, such as CI's) a Chinese file name cannot be made at all, and a save fails. Windows
# itself has no such limit, so the programs run under a UTF-8 locale.
case "$(locale charmap 2>/dev/null)" in
UTF-8) ;;
*) export LC_ALL=C.UTF-8 ;;
esac
# No Mono or Gecko installer dialog may wait for an answer.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-windows}
# Without a console window Qt sends its messages, and QtTest its report, to the debugger channel,
# which no one reads here.
export QT_FORCE_STDERR_LOGGING=1
# Wine keeps the Unix side's QT_ variables away from Windows programs and hands WINEQT_... on as
# QT_...: the platform plugin and the logging choice reach the program that way.
for name in $(compgen -e); do
    if [[ $name == QT_* ]]; then
        export "WINE$name=${!name}"
    fi
done
if [ -n "${VESCAT_WINE_PATH:-}" ]; then
    # Wine takes Windows paths here; its Z: drive is the Unix root.
    winpath=
    IFS=: read -ra dirs <<<"$VESCAT_WINE_PATH"
    for d in "${dirs[@]}"; do
        winpath+="${winpath:+;}Z:${d//\//\\}"
    done
    export WINEPATH=$winpath
fi
exec timeout -k 10 "${VESCAT_WINE_TIMEOUT:-300}" "$wine" "$@"

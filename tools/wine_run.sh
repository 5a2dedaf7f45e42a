#!/usr/bin/env bash
# Runs a Windows program under wine in the given prefix (made on first use):
#     tools/wine_run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# The cross build runs its generator and tests through it, and the real-program tests start
# tervala.exe with it. Sound goes to ALSA's file plugin, which wine's driver opens as the
# default device: into the WAV file that OpenAL Soft's settings of the Linux tests name
# (ALSOFT_DRIVERS=wave and the file= of ALSOFT_CONF), otherwise into /dev/null.
set -euo pipefail
export WINEPREFIX="$(realpath -m "$1")"
shift
export WINEDEBUG="${WINEDEBUG:--all}"
# No prompts to install wine's browser engine and .NET runtime, which nothing here uses.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Parallel first uses make the prefix once.
    flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot --init' >/dev/null 2>&1
fi

wav=/dev/null
if [ "${ALSOFT_DRIVERS:-}" = wave ] && [ -n "${ALSOFT_CONF:-}" ]; then
    wav="$(sed -n 's/^file=//p' "$ALSOFT_CONF" | tail -n 1)"
fi
# wine reads the ALSA settings from the HOME it runs in: one per output file.
home="$WINEPREFIX/homes/$(printf '%s' "$wav" | md5sum | cut -c1-16)"
mkdir -p "$home"
printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "wav" }\n' "$wav" \
    >"$home/.asoundrc"
HOME="$home" exec wine "$@"

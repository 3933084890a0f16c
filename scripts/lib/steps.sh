# shellcheck shell=bash
# Sourced by the commands in scripts/: each step prints one line of its own,
# what it does and how long it took, while the tools' output goes to a log
# file. A step that fails shows its output whole, so nobody has to open the
# log to learn why. The lines of its own go to stderr, as the tools' messages
# would, and in the order written.
#
# The log is named after the command a person ran (build/start.log for
# scripts/start) and shared, through VELMORA_LOG, by the commands it calls.

say() { printf '%s\n' "$*" >&2; }

# Starts the log of the command NAME unless a calling command has started one.
steps_begin() {
  if [[ -z ${VELMORA_LOG:-} ]]; then
    mkdir -p build
    export VELMORA_LOG=$PWD/build/$1.log
    : >"$VELMORA_LOG"
    say "The tools' output goes to ${VELMORA_LOG#"$PWD"/}"
  fi
}

# The time since START (an EPOCHREALTIME), to a tenth of a second.
steps_elapsed() {
  local start=$1 now=$EPOCHREALTIME
  # The locale's decimal mark stands before the six digits of microseconds.
  local tenths=$(((10#${now//[.,]/} - 10#${start//[.,]/}) / 100000))
  printf '%d.%d s' $((tenths / 10)) $((tenths % 10))
}

# Runs COMMAND... as the step WHAT, its output into the log. A shell function
# given as COMMAND runs without errexit (it is tested by ||), so it chains its
# commands with &&.
step() {
  local what=$1
  shift
  local start=$EPOCHREALTIME
  local from=$(($(stat -c %s "$VELMORA_LOG") + 1))
  printf '%s ...' "$what" >&2
  echo "== $what: $*" >>"$VELMORA_LOG"
  local status=0
  "$@" >>"$VELMORA_LOG" 2>&1 </dev/null || status=$?
  if ((status == 0)); then
    printf ' done in %s\n' "$(steps_elapsed "$start")" >&2
    return
  fi
  {
    printf ' failed after %s (exit status %d). Its output, kept in %s:\n' \
      "$(steps_elapsed "$start")" "$status" "${VELMORA_LOG#"$PWD"/}"
    tail -c +"$from" "$VELMORA_LOG"
  } >&2
  exit "$status"
}

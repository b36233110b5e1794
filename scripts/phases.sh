# Times the phases of a script (sourced by scripts/test, scripts/windows-test and tools/fuzz/run):
#   phase NAME   ends the running phase, printing its wall-clock and CPU seconds, and starts NAME
#   phase_end    ends the running phase
# The CPU seconds (user and system, of the processes the phase waited for) are what a machine
# with fewer or busier cores pays in wall-clock time, so a phase that grows shows in them even
# on a shared machine. Where SELVINT_PHASE_LOG names a file, each ended phase is also added to it
# as "NAME<tab>WALL<tab>CPU", for the summary at the end of scripts/test.

_phase_name="" _phase_start=0 _phase_cpu=0 _phase_now=0 _phase_ticks="$(getconf CLK_TCK)"

# _phase_read_cpu: sets _phase_now to the user and system clock ticks of this shell's children
# that it has waited for (and theirs), read in this shell itself, not in a subshell.
_phase_read_cpu() {
    local stat fields
    read -r stat </proc/$BASHPID/stat
    read -r -a fields <<<"${stat##*) }"
    _phase_now=$(( fields[13] + fields[14] ))
}

phase_end() {
    [ -n "$_phase_name" ] || return 0
    _phase_read_cpu
    local wall=$(( SECONDS - _phase_start )) cpu=$(( (_phase_now - _phase_cpu) / _phase_ticks ))
    echo "== $_phase_name: done in $wall s (CPU $cpu s)"
    [ -z "${SELVINT_PHASE_LOG:-}" ] || printf '%s\t%s\t%s\n' "$_phase_name" "$wall" "$cpu" >>"$SELVINT_PHASE_LOG"
    _phase_name=""
}

phase() {
    phase_end
    _phase_read_cpu
    _phase_name="$1" _phase_start=$SECONDS _phase_cpu=$_phase_now
    echo "== $_phase_name"
}

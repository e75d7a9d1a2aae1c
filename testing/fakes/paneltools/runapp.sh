# The panel's launcher, copied into the BIOS folder: where the runtime
# would run, it only logs that it was started and returns.
[ -n "${PANEL_TOOLS_LOG:-}" ] && echo "runapp.sh" >> "$PANEL_TOOLS_LOG"
exit 0

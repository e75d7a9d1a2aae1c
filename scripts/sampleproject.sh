# Sourced by the demo and the screenshot script: starts the libmodbus test
# slave on 127.0.0.1 (its first holding registers count up twice a second)
# and writes the sample project for it into $project, whose driver plug-ins
# are those of $app. The slave is stopped when the calling script exits.

slave_pid=""
slave_out="$(mktemp)"
stop_sample_slave() {
    if [ -n "$slave_pid" ]; then
        kill "$slave_pid" 2>/dev/null || true
        wait "$slave_pid" 2>/dev/null || true
    fi
    rm -f "$slave_out"
}
trap stop_sample_slave EXIT
trap 'exit 130' INT TERM

# start_sample_project [hmi_make_fixture options...]
start_sample_project() {
    # HR10 holds the float 12.5 and HR20 the text "Line 3" (the inputs screen);
    # HR30 to HR38 a three-phase supply (the phasor screen; -20 as 65516).
    # HR200 and HR230 two tables of ten words, HR211.0 the start bit and
    # HR212 the visibility of the XY chart's curves (the XY chart screen).
    "$app/hmi_modbus_test_slave" --tcp 0 --ramp HR:0:2 --period 500 \
        --set HR:9=0,16712 --set HR:19=26956,25966,13088 \
        --set HR:29=1,230,40,225,45,25,235,35,65516 \
        --set HR:199=10,40,25,60,45,80,70,95,85,120 --set HR:210=1,1 \
        --set HR:229=100,90,110,70,60,75,40,50,30,20 >"$slave_out" &
    slave_pid=$!
    port=""
    for _ in $(seq 50); do
        port="$(awk '/^ready/ { print $2; exit }' "$slave_out")"
        [ -n "$port" ] && break
        sleep 0.1
    done
    if [ -z "$port" ]; then
        echo "$(basename "$0"): the Modbus test slave did not start" >&2
        exit 1
    fi
    echo "== Modbus test slave on 127.0.0.1:$port"

    rm -rf "$project"
    mkdir -p "$project"
    ln -s "$app/drivers" "$project/drivers"
    "$app/hmi_make_fixture" "$root/testing/fixtures/sample_project.json" "$project" -D MODBUS_PORT="$port" "$@"
}

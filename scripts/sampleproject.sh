# Sourced by the demo and the screenshot script: starts the libmodbus test
# slave on 127.0.0.1 (its first holding registers count up twice a second)
# and, when it is built, the snap7 S7 test server (DB1.DBW0 counts up twice a
# second), the scripted MELSEC station on 3E binary frames and the scripted
# Omron controller on FINS/TCP (D100 counts up twice a second), the scripted
# KV-5000 and KV-8000 controllers, the scripted DF1 controller and the
# scripted FB PLC on socat pty pairs, and writes the sample project for them
# into $project, whose driver plug-ins are those of $app; without the S7
# server the project has no S7 link, without the station no MELSEC link,
# without a controller no Omron, KV, DF1 or FB links. All are stopped when the calling script exits.

slave_pid=""
slave_out="$(mktemp)"
stop_sample_slave() {
    if [ -n "$slave_pid" ]; then
        kill "$slave_pid" 2>/dev/null || true
        wait "$slave_pid" 2>/dev/null || true
    fi
    rm -f "$slave_out"
}

s7_pids=()
s7_memory="$(mktemp -d)"
stop_sample_s7() {
    for pid in "${s7_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$s7_memory"
}
fins_pids=()
fins_out="$(mktemp)"
stop_sample_fins() {
    for pid in "${fins_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -f "$fins_out"
}
df1_pids=()
df1_dir="$(mktemp -d)"
stop_sample_df1() {
    for pid in "${df1_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$df1_dir"
}
fenmar_pids=()
fenmar_dir="$(mktemp -d)"
stop_sample_fenmar() {
    for pid in "${fenmar_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$fenmar_dir"
}
fra700_pids=()
fra700_dir="$(mktemp -d)"
stop_sample_fra700() {
    for pid in "${fra700_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$fra700_dir"
}
logix_pid=""
logix_out="$(mktemp)"
stop_sample_logix() {
    if [ -n "$logix_pid" ]; then
        kill "$logix_pid" 2>/dev/null || true
        wait "$logix_pid" 2>/dev/null || true
    fi
    rm -f "$logix_out"
}
scanner_pid=""
stop_sample_scanner() {
    if [ -n "$scanner_pid" ]; then
        kill "$scanner_pid" 2>/dev/null || true
        wait "$scanner_pid" 2>/dev/null || true
    fi
}
mc_pid=""
mc_out="$(mktemp)"
stop_sample_mc() {
    if [ -n "$mc_pid" ]; then
        kill "$mc_pid" 2>/dev/null || true
        wait "$mc_pid" 2>/dev/null || true
    fi
    rm -f "$mc_out"
}
kv_pids=()
kv_out="$(mktemp -d)"
stop_sample_kv() {
    for pid in "${kv_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$kv_out"
}
fxe_pids=()
fxe_out="$(mktemp -d)"
stop_sample_fx_ethernet() {
    for pid in "${fxe_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$fxe_out"
}
trap 'stop_sample_slave; stop_sample_s7; stop_sample_df1; stop_sample_fenmar; stop_sample_fra700; stop_sample_scanner; stop_sample_mc; stop_sample_fins; stop_sample_kv; stop_sample_fx_ethernet; stop_sample_logix' EXIT
trap 'exit 130' INT TERM

# Waits up to 5 s for a peer's "ready" line in FILE; false when none comes.
await_ready() { # FILE
    for _ in $(seq 50); do
        grep -q '^ready' "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to 5 s for a scripted device's "READY tcp=... control=..." line
# in FILE and prints it; false when none comes.
await_device() { # FILE
    for _ in $(seq 50); do
        grep -m1 '^READY' "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# The port a READY line names as NAME=.
ready_port() { # LINE NAME
    echo "$1" | sed -n "s/.*$2=\([0-9]*\).*/\1/p"
}

# start_sample_project [hmi_make_fixture options...]
start_sample_project() {
    # HR10 holds the float 12.5 and HR20 the text "Line 3" (the inputs screen);
    # HR30 to HR38 a three-phase supply (the phasor screen; -20 as 65516).
    # HR200 and HR230 two tables of ten words, HR211.0 the start bit and
    # HR212 the visibility of the XY chart's curves (the XY chart screen).
    # HR900 the user "operator", HR910 its password "1111" and HR921 the
    # user number 1, as a PLC leaves them for the Security screen's checks.
    "$app/hmi_modbus_test_slave" --tcp 0 --ramp HR:0:2 --period 500 \
        --set HR:9=0,16712 --set HR:19=26956,25966,13088 \
        --set HR:29=1,230,40,225,45,25,235,35,65516 \
        --set HR:199=10,40,25,60,45,80,70,95,85,120 --set HR:210=1,1 \
        --set HR:229=100,90,110,70,60,75,40,50,30,20 \
        --set HR:899=28783,29285,29793,29295 --set HR:909=12593,12593 --set HR:920=1 >"$slave_out" &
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

    s7=()
    ip_data="2:127.0.0.1&$port"'$%'
    if start_sample_s7; then
        s7=(--add "$root/testing/fixtures/sample_s7.json" -D S7_PORT="$s7_port")
        ip_data+="3:127.0.0.1&$s7_port"'$%'
    fi
    # The IP data (LINK_IP_DATA) names every TCP link's peer; the MELSEC and
    # Omron descriptions replace the S7 sample's with it.
    mc=()
    if start_sample_mc; then
        ip_data+="6:127.0.0.1&$mc_port"'$%'
        mc=(--add "$root/testing/fixtures/sample_melsecq.json")
    fi
    fins=()
    if start_sample_fins; then
        ip_data+="4:127.0.0.1&$fins_port"'$%'
        fins=(--add "$root/testing/fixtures/sample_omron.json")
    fi
    kv=()
    if start_sample_kv; then
        ip_data+="8:127.0.0.1&$kv5000_port"'$%'"9:127.0.0.1&$kv8000_port"'$%'
        kv=(--add "$root/testing/fixtures/sample_keyence.json")
    fi

    fxe=()
    if start_sample_fx_ethernet; then
        ip_data+="10:127.0.0.1&$fx3u_port"'$%'"11:127.0.0.1&$fx5u_port"'$%'
        fxe=(--add "$root/testing/fixtures/sample_melsec_ethernet.json")
    fi

    logix=()
    if start_sample_logix; then
        ip_data+="21:127.0.0.1&$logix_port"'$%'"22:127.0.0.1&$logix_port"'$%'
        logix=(--add "$root/testing/fixtures/sample_logix.json")
    fi

    df1=()
    if start_sample_df1; then
        df1=(--add "$root/testing/fixtures/sample_df1.json")
    fi
    fenmar=()
    if start_sample_fenmar; then
        fenmar=(--add "$root/testing/fixtures/sample_fenmar.json")
    fi
    fra700=()
    if start_sample_fra700; then
        fra700=(--add "$root/testing/fixtures/sample_fr_a700.json")
    fi

    scan_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    scanner=(--add "$root/testing/fixtures/sample_scanner.json" -D SCAN_FILE_PORT="$scan_port")

    rm -rf "$project"
    mkdir -p "$project"
    ln -s "$app/drivers" "$project/drivers"
    "$app/hmi_make_fixture" "$root/testing/fixtures/sample_project.json" "$project" -D MODBUS_PORT="$port" \
        "${s7[@]}" "${df1[@]}" "${fenmar[@]}" "${fra700[@]}" "${mc[@]}" "${fins[@]}" "${kv[@]}" "${fxe[@]}" "${logix[@]}" -D LINK_IP_DATA="$ip_data" "${scanner[@]}" "$@"
    # The panel's device files (backlight, buzzer, mount table, sticks under
    # run/media) lie in a folder of the project's, not in this machine's.
    export HMI_ROOT_DIR="$project/root"
    mkdir -p "$HMI_ROOT_DIR"
    if [ ${#df1[@]} -gt 0 ]; then
        mkdir -p "$HMI_ROOT_DIR/dev"
        ln -sf "$df1_dir/panel" "$HMI_ROOT_DIR/dev/ttyO2"
    fi
    if [ ${#fenmar[@]} -gt 0 ]; then
        mkdir -p "$HMI_ROOT_DIR/dev"
        ln -sf "$fenmar_dir/panel" "$HMI_ROOT_DIR/dev/ttyO3"
    fi
    if [ ${#fra700[@]} -gt 0 ]; then
        mkdir -p "$HMI_ROOT_DIR/dev"
        ln -sf "$fra700_dir/panel" "$HMI_ROOT_DIR/dev/ttyO4"
    fi
    start_sample_scanner
}

# The sample's barcode reader (its "Scanner" screen): the test scanner on a
# pseudo-terminal as serial port 2 (ttyO1 below the root folder), scanning
# PART-1, PART-2 and PART-3 in turn every three seconds, with the file server
# of their pictures on $scan_port. The test scanner's driver, which hands
# over each code without its line end, stands in for the reader's
# ("barcode") in this project.
start_sample_scanner() {
    rm "$project/drivers"
    mkdir "$project/drivers"
    ln -s "$app/drivers/"*.so "$project/drivers/"
    ln -sf "$app/drivers/libtest_scanner_drv.so" "$project/drivers/libbarcode.so"
    local out="$project/scanner.out"
    "$app/hmi_scanner_peer" --root "$HMI_ROOT_DIR" --device ttyO1 --files "$root/testing/fixtures/scanner" \
        --port "$scan_port" --every 3000 --loop PART-1 PART-2 PART-3 >"$out" 2>&1 &
    scanner_pid=$!
    if ! await_ready "$out"; then
        echo "$(basename "$0"): the test scanner did not start: $(cat "$out")" >&2
        exit 1
    fi
    echo "== Barcode reader (test scanner) on $HMI_ROOT_DIR/dev/ttyO1, pictures of its codes on 127.0.0.1:$scan_port"
}

# Orders to the Omron controller's control port.
fins_control() { # ORDER...
    device_control "$fins_control_port" "$@"
}

# Starts the scripted Omron controller on a free port ($fins_port) with
# D100 = 100, CIO10 = 10, W3 = -42, T5 = 7 and C5 = 9, and D100 counting up;
# false when its program is not there.
start_sample_fins() {
    local device="$root/testing/devices/omron/finsdevice.py"
    [ -f "$device" ] || return 1
    python3 -u "$device" --tcp 0 >"$fins_out" 2>&1 &
    fins_pids+=($!)
    local ready
    if ! ready="$(await_device "$fins_out")"; then
        echo "$(basename "$0"): the Omron controller did not start: $(cat "$fins_out")" >&2
        return 1
    fi
    fins_port="$(ready_port "$ready" tcp)"
    fins_control_port="$(ready_port "$ready" control)"
    fins_control '{"op": "set", "area": "D", "start": 100, "values": [100]}' \
        '{"op": "set", "area": "CIO", "start": 10, "values": [10]}' \
        '{"op": "set", "area": "W", "start": 3, "values": [65494]}' \
        '{"op": "set", "area": "T", "start": 5, "values": [7]}' \
        '{"op": "set", "area": "C", "start": 5, "values": [9]}' >/dev/null
    python3 - "$fins_control_port" <<'PYTHON' &
import json, socket, sys, time
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=5) as connection:
    stream = connection.makefile("rw")
    n = 100
    while True:
        time.sleep(0.5)
        n = (n + 1) % 1000
        stream.write(json.dumps({"op": "set", "area": "D", "start": 100, "values": [n]}) + "\n")
        stream.flush()
        if not stream.readline():
            break
PYTHON
    fins_pids+=($!)
    echo "== Scripted Omron controller (FINS/TCP) on 127.0.0.1:$fins_port"
}

# Writes big-endian bytes (hex digits) into an area file of the S7 server.
set_s7_bytes() { # FILE OFFSET HEX
    printf "$(echo "$3" | sed 's/../\\x&/g')" | dd of="$s7_memory/$1" bs=1 seek="$2" conv=notrunc status=none
}

# Starts the S7 test server on a free port ($s7_port) with DB1.DBW0 = 321,
# DB1.DBD4 = 2.5, MW10 = 42 and C5 = 7, and a counter in DB1.DBW0; false
# when the server is not built.
start_sample_s7() {
    [ -x "$app/hmi_s7_test_server" ] || return 1
    s7_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    local out="$s7_memory/out"
    "$app/hmi_s7_test_server" --port "$s7_port" --memory "$s7_memory" --db 1 >"$out" 2>&1 &
    s7_pids+=($!)
    if ! await_ready "$out"; then
        echo "$(basename "$0"): the S7 test server did not start: $(cat "$out")" >&2
        return 1
    fi
    set_s7_bytes DB1 0 0141
    set_s7_bytes DB1 4 40200000
    set_s7_bytes MK 10 002a
    # The server keeps timers and counters two to a word: C5 is at byte 2.
    set_s7_bytes CT 2 0007
    (
        n=321
        while sleep 0.5; do
            n=$(( (n + 1) % 1000 ))
            set_s7_bytes DB1 0 "$(printf '%04x' "$n")"
        done
    ) &
    s7_pids+=($!)
    echo "== snap7 S7 test server on 127.0.0.1:$s7_port"
}

# Starts the scripted device SCRIPT of testing/devices, with ARGS, on one end
# (DIR/device) of a socat pty pair whose other end is DIR/panel, adds the pids
# of both to the array named PIDS and sets pty_device_control to the
# device's control port; false when socat is missing or the device does not
# start.
start_pty_device() { # PIDS DIR SCRIPT ARGS...
    local -n pty_pids="$1"
    local dir="$2" script="$3"
    shift 3
    command -v socat >/dev/null || return 1
    socat pty,raw,echo=0,link="$dir/device" pty,raw,echo=0,link="$dir/panel" 2>/dev/null &
    pty_pids+=($!)
    for _ in $(seq 50); do
        [ -e "$dir/device" ] && [ -e "$dir/panel" ] && break
        sleep 0.1
    done
    local out="$dir/out" ready
    python3 -u "$root/testing/devices/$script" --serial "$dir/device" "$@" >"$out" 2>&1 &
    pty_pids+=($!)
    if ! ready="$(await_device "$out")"; then
        echo "$(basename "$0"): the scripted device $script did not start: $(cat "$out")" >&2
        return 1
    fi
    pty_device_control="$(ready_port "$ready" control)"
}

# Starts the scripted DF1 controller (a MicroLogix, station 1) on one end of
# a socat pty pair whose other end becomes serial port 3 (ttyO2 below the
# root folder), with N7:10 = 1234, T4:0 done with PRE 1000, B3:0/5 set and
# F8:0 = 2.5; false when socat is missing or the controller does not start.
start_sample_df1() {
    start_pty_device df1_pids "$df1_dir" df1/df1device.py || return 1
    df1_control_port="$pty_device_control"
    device_control "$df1_control_port" '{"op": "set", "area": "N7", "start": 10, "values": [1234]}' >/dev/null
    device_control "$df1_control_port" '{"op": "set", "area": "T4", "start": 0, "values": [8192, 1000, 0]}' >/dev/null
    device_control "$df1_control_port" '{"op": "set", "area": "B3", "start": 0, "values": [32]}' >/dev/null
    device_control "$df1_control_port" '{"op": "set", "area": "F8", "start": 0, "values": [1075838976]}' >/dev/null
    echo "== Scripted DF1 controller (MicroLogix) on serial port 3 ($df1_dir/panel)"
}

# Starts the scripted FB PLC with stations 1 and 2 on one end of a socat pty
# pair whose other end becomes serial port 4 (ttyO3 below the root folder),
# with R100 = 1588 (bit 10 set), R10 and R11 the 32-bit DR10 = 65554 and M10
# set at station 1 and D5 = -42 at station 2; false when socat is missing or
# the PLC does not start.
start_sample_fenmar() {
    start_pty_device fenmar_pids "$fenmar_dir" fenmar/fbdevice.py --stations 1,2 || return 1
    fenmar_control_port="$pty_device_control"
    device_control "$fenmar_control_port" '{"op": "set", "area": "1:R", "start": 100, "values": [1588]}' \
        '{"op": "set", "area": "1:R", "start": 10, "values": [18, 1]}' \
        '{"op": "set", "area": "1:M", "start": 10, "values": [1]}' \
        '{"op": "set", "area": "2:D", "start": 5, "values": [65494]}' >/dev/null
    echo "== Scripted FB PLC (stations 1 and 2) on serial port 4 ($fenmar_dir/panel)"
}

# Starts the scripted FR-A700 inverters 0 and 1 on one end of a socat pty
# pair whose other end becomes serial port 5 (ttyO4 below the root folder),
# with an output frequency of 60.00 Hz, Pr.1 = 120.00 Hz, Pr.917 = 100, a
# set frequency of 30.00 Hz and the alarm definitions 2A05 at inverter 0
# and Pr.7 = 5.0 s at inverter 1; false when socat is missing or the
# inverters do not start.
start_sample_fra700() {
    start_pty_device fra700_pids "$fra700_dir" fr_a700/fra700device.py --stations 0,1 || return 1
    fra700_control_port="$pty_device_control"
    device_control "$fra700_control_port" '{"op": "set", "area": "OUT_FREQ@0", "start": 0, "values": [6000]}' \
        '{"op": "set", "area": "Pr@0", "start": 1, "values": [12000]}' \
        '{"op": "set", "area": "Pr@0", "start": 917, "values": [100]}' \
        '{"op": "set", "area": "FREQ_RAM@0", "start": 0, "values": [3000]}' \
        '{"op": "set", "area": "ALARM@0", "start": 0, "values": [10757]}' \
        '{"op": "set", "area": "Pr@1", "start": 7, "values": [50]}' >/dev/null
    echo "== Scripted FR-A700 inverters (stations 0 and 1) on serial port 5 ($fra700_dir/panel)"
}

# Starts the scripted Logix target (its CPU in slot 2) on a free port
# ($logix_port, control $logix_control) with a value in each tag the
# sample's CompactLogix and Micro800 links show; false when its program is
# not there.
start_sample_logix() {
    local device="$root/testing/devices/eip/eipdevice.py"
    [ -f "$device" ] || return 1
    python3 -u "$device" --tcp 0 --slot 2 --tag Msg.DATA:SINT:20 --tag Msg.LEN:DINT >"$logix_out" 2>&1 &
    logix_pid=$!
    local ready
    if ! ready="$(await_device "$logix_out")"; then
        echo "$(basename "$0"): the Logix target did not start: $(cat "$logix_out")" >&2
        return 1
    fi
    logix_port="$(ready_port "$ready" tcp)"
    logix_control="$(ready_port "$ready" control)"
    device_control "$logix_control" '{"op": "set", "area": "DintTag", "start": 0, "values": [123456]}' \
        '{"op": "set", "area": "RealTag", "start": 0, "values": [1069547520]}' \
        '{"op": "set", "area": "DintArray", "start": 3, "values": [4294967289]}' \
        '{"op": "set", "area": "Grid", "start": 6, "values": [612]}' \
        '{"op": "set", "area": "IntTag", "start": 0, "values": [8]}' \
        '{"op": "set", "area": "Msg.DATA", "start": 0, "values": [76, 111, 103, 105, 120]}' \
        '{"op": "set", "area": "UdintTag", "start": 0, "values": [70000]}' \
        '{"op": "set", "area": "RealArray", "start": 2, "values": [1084227584]}' >/dev/null
    echo "== Scripted Logix target (EtherNet/IP, CPU in slot 2) on 127.0.0.1:$logix_port"
}

# Orders (JSON, one an argument) to a scripted device's control port;
# prints the answer lines.
device_control() { # PORT ORDER...
    python3 -c '
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=5) as s:
    stream = s.makefile("rw")
    for order in sys.argv[2:]:
        stream.write(order + "\n")
        stream.flush()
        print(stream.readline().strip())
' "$@"
}

# Orders to the MELSEC station's control port.
mc_control() { # ORDER...
    device_control "$mc_control_port" "$@"
}

# Starts the scripted MELSEC station (3E binary frames) on a free port
# ($mc_port, its control port $mc_control_port) with D100 = 4660, D102 as
# the double word 65554 and M5 on; false when it does not start.
start_sample_mc() {
    python3 -u "$root/testing/devices/melsec_q/mcdevice.py" --frame 3e-binary --tcp 0 >"$mc_out" 2>&1 &
    mc_pid=$!
    local ready
    if ! ready="$(await_device "$mc_out")"; then
        echo "$(basename "$0"): the MELSEC station did not start: $(cat "$mc_out")" >&2
        return 1
    fi
    mc_port="$(ready_port "$ready" tcp)"
    mc_control_port="$(ready_port "$ready" control)"
    mc_control '{"op": "set", "area": "D", "start": 100, "values": [4660, 0, 18, 1]}' >/dev/null
    mc_control '{"op": "set", "area": "M", "start": 5, "values": [1]}' >/dev/null
    echo "== MELSEC station (scripted, 3E binary) on 127.0.0.1:$mc_port"
}

# Starts a scripted MELSEC station in FRAME; sets ${NAME}_port and
# ${NAME}_control to its data and control ports.
start_fx_station() { # NAME FRAME
    local out="$fxe_out/$1"
    python3 -u "$root/testing/devices/melsec_q/mcdevice.py" --frame "$2" --tcp 0 >"$out" 2>&1 &
    fxe_pids+=($!)
    local ready
    if ! ready="$(await_device "$out")"; then
        echo "$(basename "$0"): the MELSEC station ($2) did not start: $(cat "$out")" >&2
        return 1
    fi
    printf -v "$1_port" '%s' "$(ready_port "$ready" tcp)"
    printf -v "$1_control" '%s' "$(ready_port "$ready" control)"
}

# Starts the scripted FX3U Ethernet adapter (1E) with D100 = 4660, the
# 32-bit counter C200 = 70000 and M5 on, and the scripted FX5U (SLMP) with
# D100 = 4660 and LCN10 = 70000; false when one does not start.
start_sample_fx_ethernet() {
    start_fx_station fx3u 1e || return 1
    start_fx_station fx5u slmp || return 1
    device_control "$fx3u_control" '{"op": "set", "area": "D", "start": 100, "values": [4660]}' \
        '{"op": "set", "area": "CN", "start": 200, "values": [70000]}' \
        '{"op": "set", "area": "M", "start": 5, "values": [1]}' >/dev/null
    device_control "$fx5u_control" '{"op": "set", "area": "D", "start": 100, "values": [4660]}' \
        '{"op": "set", "area": "LCN", "start": 10, "values": [70000]}' >/dev/null
    echo "== FX3U Ethernet adapter (scripted, 1E) on 127.0.0.1:$fx3u_port, FX5U (scripted, SLMP) on 127.0.0.1:$fx5u_port"
}

# The value of one element of a scripted device's memory.
device_value() { # CONTROL_PORT AREA ELEMENT
    device_control "$1" "{\"op\": \"get\", \"area\": \"$2\", \"start\": $3, \"count\": 1}" |
        python3 -c 'import json, sys; print(json.load(sys.stdin)["values"][0])'
}

# Starts a scripted KV controller of MODEL; sets ${NAME}_port and
# ${NAME}_control to its data and control ports.
start_kv_controller() { # NAME MODEL
    local out="$kv_out/$1"
    python3 -u "$root/testing/devices/keyence/kvdevice.py" --tcp 0 --model "$2" >"$out" 2>&1 &
    kv_pids+=($!)
    local ready
    if ! ready="$(await_device "$out")"; then
        echo "$(basename "$0"): the scripted $2 controller did not start: $(cat "$out")" >&2
        return 1
    fi
    printf -v "$1_port" '%s' "$(ready_port "$ready" tcp)"
    printf -v "$1_control" '%s' "$(ready_port "$ready" control)"
}

# Starts the scripted KV-5000 and KV-8000 controllers with DM100 = 1234,
# R00115 on, T5 on, CTH0 = 500 and TC5 = 70000; false when one does not start.
start_sample_kv() {
    start_kv_controller kv5000 kv5000 || return 1
    start_kv_controller kv8000 kv8000 || return 1
    local control
    for control in "$kv5000_control" "$kv8000_control"; do
        device_control "$control" '{"op": "set", "area": "DM", "start": 100, "values": [1234]}' >/dev/null
        device_control "$control" '{"op": "set", "area": "R", "start": 31, "values": [1]}' >/dev/null
        device_control "$control" '{"op": "set", "area": "T", "start": 5, "values": [1]}' >/dev/null
    done
    device_control "$kv5000_control" '{"op": "set", "area": "CTH", "start": 0, "values": [500]}' >/dev/null
    device_control "$kv8000_control" '{"op": "set", "area": "TC", "start": 5, "values": [70000]}' >/dev/null
    echo "== Scripted KV-5000 on 127.0.0.1:$kv5000_port, KV-8000 on 127.0.0.1:$kv8000_port"
}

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

# Every peer the sample starts has a name: its processes are in the array
# NAME_pids and its files in the folder NAME_dir, below one folder of the
# sample's; all are stopped and removed on the way out.
sample_tmp="$(mktemp -d)"
sample_peers=()
new_sample_peer() { # NAME
    sample_peers+=("$1")
    declare -ga "$1_pids=()"
    printf -v "$1_dir" '%s' "$sample_tmp/$1"
    mkdir -p "$sample_tmp/$1"
}
stop_sample_peer() { # NAME
    declare -p "$1_pids" >/dev/null 2>&1 || return 0
    local -n stopped_pids="$1_pids"
    local pid
    for pid in "${stopped_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "${sample_tmp:?}/$1"
}
stop_sample_slave() {
    stop_sample_peer slave
}
stop_sample_peers() {
    local peer
    for peer in "${sample_peers[@]}"; do
        stop_sample_peer "$peer"
    done
    rm -rf "$sample_tmp"
}
trap stop_sample_peers EXIT
trap 'exit 130' INT TERM
# Set when the Logix target runs.
logix_pid=""

# start_peer PEER OUT WHAT AWAIT COMMAND...: runs COMMAND in the background
# as one of PEER's processes, its output in OUT, and waits for it with AWAIT
# (await_ready or await_device), leaving what that prints in peer_ready;
# false, saying so, when it does not start.
start_peer() {
    local peer="$1" out="$2" what="$3" await="$4"
    shift 4
    local -n started_pids="${peer}_pids"
    "$@" >"$out" 2>&1 &
    started_pids+=($!)
    if ! peer_ready="$("$await" "$out")"; then
        echo "$(basename "$0"): the $what did not start: $(cat "$out")" >&2
        return 1
    fi
}

# start_tcp_device PEER CONTROL WHAT SCRIPT ARGS...: the scripted device
# SCRIPT of testing/devices, with ARGS, as the peer PEER on loopback; sets
# PEER_port to its data port and the variable CONTROL to its control port.
start_tcp_device() {
    local peer="$1" control="$2" what="$3" script="$4"
    shift 4
    new_sample_peer "$peer"
    start_peer "$peer" "$sample_tmp/$peer/out" "$what" await_device \
        python3 -u "$root/testing/devices/$script" "$@" || return 1
    printf -v "${peer}_port" '%s' "$(ready_port "$peer_ready" tcp)"
    printf -v "$control" '%s' "$(ready_port "$peer_ready" control)"
}

# start_pty_peer PEER TTY SCRIPT ARGS...: the scripted device SCRIPT of
# testing/devices, with ARGS, as the peer PEER on one end of a socat pty
# pair whose other end becomes TTY below the root folder; sets
# PEER_control_port to its control port.
sample_serial_ports=()
start_pty_peer() {
    local peer="$1" tty="$2"
    shift 2
    new_sample_peer "$peer"
    start_pty_device "${peer}_pids" "$sample_tmp/$peer" "$@" || return 1
    printf -v "${peer}_control_port" '%s' "$pty_device_control"
    sample_serial_ports+=("$tty=$sample_tmp/$peer/panel")
}

# Waits up to 30 s for a peer's "ready" line in FILE; false when none comes.
await_ready() { # FILE
    for _ in $(seq 300); do
        grep -q '^ready' "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to 30 s (a machine loaded by builds starts Python slowly) for a
# scripted device's "READY tcp=... control=..." line in FILE and prints it;
# false when none comes.
await_device() { # FILE
    for _ in $(seq 300); do
        grep -m1 '^READY' "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# The port a READY line names as NAME=.
ready_port() { # LINE NAME
    echo "$1" | sed -n "s/.*$2=\([0-9]*\).*/\1/p"
}

# Prints a port of 127.0.0.1 that stays held until this script ends: bound,
# never listening (over UDP, connected to itself: it takes no datagram). No
# other program is given it meanwhile, and the program it is handed to binds
# it beside the hold with SO_REUSEADDR (Qt's servers, socat's "reuseaddr",
# Node's and Python's servers do). KIND: tcp (the default) or udp.
held_port() { # [KIND]
    python3 -u - "${1:-tcp}" "$$" <<'PYTHON' &
import os, socket, sys, time
kind = {"tcp": socket.SOCK_STREAM, "udp": socket.SOCK_DGRAM}[sys.argv[1]]
script = int(sys.argv[2])
hold = socket.socket(socket.AF_INET, kind)
hold.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
hold.bind(("127.0.0.1", 0))
if kind == socket.SOCK_DGRAM:
    hold.connect(hold.getsockname())
port = hold.getsockname()[1]
print(port)
sys.stdout.flush()
os.close(1)
while os.path.exists("/proc/%d" % script):
    time.sleep(0.5)
PYTHON
}

# add_sample_part PART FIXTURE [LINK=PORT_VARIABLE...]: starts the peers of
# PART (start_sample_PART); when they run, the array PART adds FIXTURE to
# the project and the IP data (LINK_IP_DATA, which names every TCP link's
# peer) names each LINK's peer; false when they do not run.
add_sample_part() {
    local -n part="$1"
    part=()
    start_sample_"$1" || return 1
    part=(--add "$root/testing/fixtures/$2")
    local link port_variable
    for link in "${@:3}"; do
        port_variable="${link#*=}"
        ip_data+="${link%%=*}:127.0.0.1&${!port_variable}"'$%'
    done
}

# start_sample_project [hmi_make_fixture options...]
start_sample_project() {
    # HR10 holds the float 12.5 and HR20 the text "Line 3" (the inputs screen);
    # HR30 to HR38 a three-phase supply (the phasor screen; -20 as 65516).
    # HR200 and HR230 two tables of ten words, HR211.0 the start bit and
    # HR212 the visibility of the XY chart's curves (the XY chart screen).
    # HR900 the user "operator", HR910 its password "1111" and HR921 the
    # user number 1, as a PLC leaves them for the Security screen's checks.
    new_sample_peer slave
    "$app/hmi_modbus_test_slave" --tcp 0 --ramp HR:0:2 --period 500 \
        --set HR:9=0,16712 --set HR:19=26956,25966,13088 \
        --set HR:29=1,230,40,225,45,25,235,35,65516 \
        --set HR:199=10,40,25,60,45,80,70,95,85,120 --set HR:210=1,1 \
        --set HR:229=100,90,110,70,60,75,40,50,30,20 \
        --set HR:899=28783,29285,29793,29295 --set HR:909=12593,12593 --set HR:920=1 >"$slave_dir/out" &
    slave_pids+=($!)
    if ! await_ready "$slave_dir/out"; then
        echo "$(basename "$0"): the Modbus test slave did not start" >&2
        exit 1
    fi
    port="$(awk '/^ready/ { print $2; exit }' "$slave_dir/out")"
    echo "== Modbus test slave on 127.0.0.1:$port"

    # The MELSEC and Omron descriptions replace the S7 sample's IP data.
    ip_data="2:127.0.0.1&$port"'$%'
    if add_sample_part s7 sample_s7.json 3=s7_port; then
        s7+=(-D S7_PORT="$s7_port")
    fi
    add_sample_part mc sample_melsecq.json 6=mc_port || true
    add_sample_part fins sample_omron.json 4=fins_port || true
    add_sample_part kv sample_keyence.json 8=kv5000_port 9=kv8000_port || true
    add_sample_part fxe sample_melsec_ethernet.json 10=fx3u_port 11=fx5u_port || true
    add_sample_part logix sample_logix.json 21=logix_port 22=logix_port || true
    sample_serial_ports=()
    add_sample_part df1 sample_df1.json || true
    add_sample_part fenmar sample_fenmar.json || true
    add_sample_part fra700 sample_fr_a700.json || true

    scan_port="$(held_port)"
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
    local serial_port
    for serial_port in "${sample_serial_ports[@]}"; do
        mkdir -p "$HMI_ROOT_DIR/dev"
        ln -sf "${serial_port#*=}" "$HMI_ROOT_DIR/dev/${serial_port%%=*}"
    done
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
    new_sample_peer scanner
    start_peer scanner "$project/scanner.out" "test scanner" await_ready \
        "$app/hmi_scanner_peer" --root "$HMI_ROOT_DIR" --device ttyO1 --files "$root/testing/fixtures/scanner" \
        --port "$scan_port" --every 3000 --loop PART-1 PART-2 PART-3 || exit 1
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
    [ -f "$root/testing/devices/omron/finsdevice.py" ] || return 1
    start_tcp_device fins fins_control_port "Omron controller" omron/finsdevice.py --tcp 0 || return 1
    fins_control '{"op": "set", "area": "D", "start": 100, "values": [100]}' \
        '{"op": "set", "area": "CIO", "start": 10, "values": [10]}' \
        '{"op": "set", "area": "W", "start": 3, "values": [65494]}' \
        '{"op": "set", "area": "T", "start": 5, "values": [7]}' \
        '{"op": "set", "area": "C", "start": 5, "values": [9]}' >/dev/null
    python3 - "$fins_control_port" <<'PYTHON' &
import json, socket, sys, time
# Ramps D100 until the controller goes: stopped at the demo's end, it may
# reset the connection rather than close it, which ends the ramp alike.
try:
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
except ConnectionError:
    pass
PYTHON
    fins_pids+=($!)
    echo "== Scripted Omron controller (FINS/TCP) on 127.0.0.1:$fins_port"
}

# Writes big-endian bytes (hex digits) into an area file of the S7 server.
set_s7_bytes() { # FILE OFFSET HEX
    printf "$(echo "$3" | sed 's/../\\x&/g')" | dd of="$s7_memory/$1" bs=1 seek="$2" conv=notrunc status=none
}

# Starts the S7 test server on a port held for it ($s7_port) with DB1.DBW0 = 321,
# DB1.DBD4 = 2.5, MW10 = 42 and C5 = 7, and a counter in DB1.DBW0; false
# when the server is not built.
start_sample_s7() {
    [ -x "$app/hmi_s7_test_server" ] || return 1
    new_sample_peer s7
    # The server's memory areas, a file each.
    s7_memory="$s7_dir"
    s7_port="$(held_port)"
    start_peer s7 "$s7_memory/out" "S7 test server" await_ready \
        "$app/hmi_s7_test_server" --port "$s7_port" --memory "$s7_memory" --db 1 || return 1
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
    start_pty_peer df1 ttyO2 df1/df1device.py || return 1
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
    start_pty_peer fenmar ttyO3 fenmar/fbdevice.py --stations 1,2 || return 1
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
    start_pty_peer fra700 ttyO4 fr_a700/fra700device.py --stations 0,1 || return 1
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
    [ -f "$root/testing/devices/eip/eipdevice.py" ] || return 1
    start_tcp_device logix logix_control "Logix target" eip/eipdevice.py --tcp 0 --slot 2 \
        --tag Msg.DATA:SINT:20 --tag Msg.LEN:DINT || return 1
    logix_pid="${logix_pids[0]}"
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
    start_tcp_device mc mc_control_port "MELSEC station" melsec_q/mcdevice.py --frame 3e-binary --tcp 0 || return 1
    mc_control '{"op": "set", "area": "D", "start": 100, "values": [4660, 0, 18, 1]}' >/dev/null
    mc_control '{"op": "set", "area": "M", "start": 5, "values": [1]}' >/dev/null
    echo "== MELSEC station (scripted, 3E binary) on 127.0.0.1:$mc_port"
}

# Starts the scripted FX3U Ethernet adapter (1E) with D100 = 4660, the
# 32-bit counter C200 = 70000 and M5 on, and the scripted FX5U (SLMP) with
# D100 = 4660 and LCN10 = 70000; false when one does not start.
start_sample_fxe() {
    start_tcp_device fx3u fx3u_control "MELSEC station (1e)" melsec_q/mcdevice.py --frame 1e --tcp 0 || return 1
    start_tcp_device fx5u fx5u_control "MELSEC station (slmp)" melsec_q/mcdevice.py --frame slmp --tcp 0 || return 1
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

# Starts the scripted KV-5000 and KV-8000 controllers with DM100 = 1234,
# R00115 on, T5 on, CTH0 = 500 and TC5 = 70000; false when one does not start.
start_sample_kv() {
    local model control
    for model in kv5000 kv8000; do
        start_tcp_device "$model" "${model}_control" "scripted $model controller" keyence/kvdevice.py \
            --tcp 0 --model "$model" || return 1
    done
    for control in "$kv5000_control" "$kv8000_control"; do
        device_control "$control" '{"op": "set", "area": "DM", "start": 100, "values": [1234]}' >/dev/null
        device_control "$control" '{"op": "set", "area": "R", "start": 31, "values": [1]}' >/dev/null
        device_control "$control" '{"op": "set", "area": "T", "start": 5, "values": [1]}' >/dev/null
    done
    device_control "$kv5000_control" '{"op": "set", "area": "CTH", "start": 0, "values": [500]}' >/dev/null
    device_control "$kv8000_control" '{"op": "set", "area": "TC", "start": 5, "values": [70000]}' >/dev/null
    echo "== Scripted KV-5000 on 127.0.0.1:$kv5000_port, KV-8000 on 127.0.0.1:$kv8000_port"
}

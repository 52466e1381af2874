#!/usr/bin/env python3
"""Writes the seed corpora under corpus/: a few real files for each fuzz target.

The files are kept in the repository; run this again only to change them.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes(data))


# --- status frames as a router sends them: 290 characters with bit 7 set behind a byte 31
def status_frame(video, audio1, audio2, locked=(), panel_address=127, panel_type=0, panel=None):
    f = [128 | v for v in video]
    f += [128 | a | (64 if i in locked else 0) for i, a in enumerate(audio1)]
    f += [128 | a for a in audio2]
    f += [128 | panel_address, 128 | panel_type]
    panel = panel or [0] * 96
    f += [128 | panel[(m + 32) % 96] for m in range(96)]  # slot 32 first
    assert len(f) == 290
    return f


video = [(i * 7) % 64 for i in range(64)]
audio1 = [(i * 5 + 3) % 64 for i in range(64)]
audio2 = [(63 - i) for i in range(64)]
frame = status_frame(video, audio1, audio2, locked={2, 40})
changed = status_frame(video, audio1[:9] + [12] + audio1[10:], audio2, locked={2, 40})
default_map = list(range(64)) + list(range(32))
with_panel = status_frame(video, audio1, audio2, panel_address=3, panel_type=2,
                          panel=default_map)

# link steps: 0 chunk (two length bytes, then the bytes), 4 whole frame (290 bytes), 6..9 ticks
# of Power_On_Timer, System_timer, packetready, Load_delay, 10 request, 12 editor or line
CHUNK, FRAME, POWER_ON, SYSTEM, PACKET_READY, LOAD_DELAY, REQUEST, AROUND = 0, 4, 6, 7, 8, 9, 10, 12


def chunk(data):
    return [CHUNK, len(data) & 255, len(data) >> 8] + list(data)


# a steady router, with a settle tick before each frame (a tick of a stopped timer does nothing):
# the first frame decoded changes the state and starts the settle period again; once that has
# run out, three unchanged frames connect and answers follow
steady = ([POWER_ON, FRAME] + frame) * 5 + [PACKET_READY] + [FRAME] + frame
put("link", "steady-router", steady)
# the same on the wire in uneven chunks, with a request for source 5 on destination 9 (layer 2)
wire = ([31] + frame) * 5
stream = [POWER_ON] + chunk([31] + frame) + [POWER_ON]
for size in (100, 400, 291, 500, 164):
    stream += chunk(wire[:size])
    wire = wire[size:]
stream += [REQUEST, 9, 5, 1] + chunk(([31] + changed) * 2) + [PACKET_READY, SYSTEM]
put("link", "chunked-stream", stream)
# a panel at address 3 while the editor is open on it, then a write of the map
panel = [AROUND, 0, 3] + ([POWER_ON, FRAME] + with_panel) * 10 + [AROUND, 1] + [FRAME] + with_panel
put("link", "panel-editor", panel)
# lost characters: a frame cut short, then a whole one; the watchdog fires in between
lossy = [POWER_ON, FRAME] + frame + [POWER_ON] + chunk([31] + frame[:200]) + [SYSTEM]
lossy += chunk(([31] + frame) * 3) + ([POWER_ON, FRAME] + frame) * 3
put("link", "lost-characters", lossy)

# --- routing files: 64 records of three sources (97 + source) and "L" or "U", then CR LF
def routing_file(records):
    out = []
    for v, a1, a2, lock in records:
        out += [97 + v, 97 + a1, 97 + a2, ord("L" if lock else "U")]
    return out + [13, 10]


put("routing_file", "all-source-0.sav", routing_file([(0, 0, 0, False)] * 64))
mixed = [(video[i], audio1[i], audio2[i], i in (2, 40, 63)) for i in range(64)]
put("routing_file", "mixed-locked.sav", routing_file(mixed))
put("routing_file", "no-line-end.sav", routing_file(mixed)[:256])
put("routing_file", "truncated.sav", routing_file(mixed)[:130])

# --- control panel files: 96 bytes (slot value + 97), then CR LF
put("panel_file", "default-map.cpf", [97 + v for v in default_map] + [13, 10])
put("panel_file", "reversed.cpf", [97 + 63 - (i % 64) for i in range(96)] + [13, 10])
put("panel_file", "no-line-end.cpf", [97 + v for v in default_map])
put("panel_file", "bad-byte.cpf", [97 + v for v in default_map[:10]] + [200] +
    [97 + v for v in default_map[11:]] + [13, 10])

# --- settings files: as the application writes them, and as a person might edit them
written = """[Properties]
CommPort=3
Router%20Mode=AV_and_RS422
Src%20%200%20Name=Camera 1
Src%20%201%20Name=Camera 2
Dest%20%200%20Name=Monitor A
Dest%20%2063%20Name=Transmitter
Panel%20Folder=/home/operator/panels
"""
put("settings", "written.ini", written.encode())
hand = """; the desk's settings
[properties]
Router Mode = Standard
[Properties]
CommPort=12
Src  0 Name=Cam 1, left
src  1 name="Cam 2; right"
Dest  9 Name=Студия 2 — 東京
Dest  1 Name=<b>Stage</b> & more
[Ports]
Com3=/dev/ttyUSB0
"""
put("settings", "hand-written.ini", hand.encode())
# a name of a control character and U+FEFF: written as "\x4" and the mark, it once read back as
# its escaped form (the mark after the escape was dropped in decoding)
put("settings", "mark-after-escape.ini", b"\x04\xef\xbb\xbft\x00\n")

# --- command frames as a desktop sends them, for the gateway's framing and decoder; the first
# byte seeds the piece sizes
def command_frame(requests=(), codes=None, panel_address=0, write=False, panel=None):
    layers = [[128 | s for s in video], [128 | a for a in audio1], [128 | a for a in audio2]]
    for (layer, dest, source) in requests:
        layers[layer][dest] = 192 | source
    for dest, code in (codes or {}).items():
        layers[0][dest] = code
    f = [31] + layers[0] + layers[1] + layers[2]
    f += [128 | panel_address, 129 if write else 128]
    f += [128 | v for v in (panel or default_map)]
    assert len(f) == 291
    return f


idle = command_frame()
asking = command_frame(requests=[(0, 9, 5), (1, 9, 5), (2, 9, 5), (1, 63, 63)],
                       codes={3: 39, 4: 40})
writing = command_frame(panel_address=31, write=True, panel=[63 - (i % 64) for i in range(96)])
put("command_frame", "idle-desktop", [7] + idle * 3)
put("command_frame", "requests-and-codes", [200] + idle + asking + asking + idle)
put("command_frame", "garbage-between", [1] + list(b"noise") + idle[:120] + writing +
    [31, 31, 0, 255] + asking)


# --- Videohub blocks as a client sends them, behind a seed byte (piece sizes, locks)
def videohub(name, seed, text):
    put("videohub_block", name, bytes([seed]) + text)


videohub("session", 5, b"PING:\n\nVIDEO OUTPUT ROUTING:\n0 5\n12 63\n\n"
         b"INPUT LABELS:\n3 Cam 3 left\n\nOUTPUT LABELS:\n0 Studio B\n\n"
         b"VIDEO OUTPUT LOCKS:\n1 O\n2 U\n3 F\n\nVIDEO OUTPUT ROUTING:\n\n")
videohub("crlf", 2, b"PING:\r\n\r\nVIDEO OUTPUT LOCKS:\r\n0 O\r\n\r\nCONFIGURATION:\r\n"
         b"Take Mode: false\r\n\r\n")
videohub("labels_utf8", 9, b"INPUT LABELS:\n0 " + b"a" * 253 + "\u00e9\u20ac".encode() + b"\n\n"
         b"OUTPUT LABELS:\n63 " + "\U0001F600".encode() * 70 + b"\n\n")
videohub("garbage", 0, b"hello\n\nSERIAL PORT ROUTING:\n0 1\n\nVIDEO OUTPUT ROUTING:\n64 1\n0\n\n"
         b"VIDEOHUB DEVICE:\n\n")
videohub("long_line", 1, b"INPUT LABELS:\n1 " + b"x" * 4100 + b"\n\n")

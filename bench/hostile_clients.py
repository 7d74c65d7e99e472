#!/usr/bin/env python3
# Copyright (C) 2026 nadrix
# SPDX-License-Identifier: GPL-3.0-or-later

"""Slow and flooding clients against one port of quorvel-services, for bench/load-live.sh.

slow PORT: 64 connections send a request header one line every 3 seconds and never finish it,
while an ordinary client asks for a name every 50 ms on connections of its own. Prints the
ordinary requests' latencies and when the server dropped each slow connection.

flood PORT PID: 4 connections each send a header of 20,000 fields of 8 KB; prints what they got
back and the server's resident memory before, at its peak during, and after.
"""

import socket
import sys
import threading
import time

REQUEST = b"GET /vkinfo.php?id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))]


def ordinary_request(port, timeout):
    start = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as conn:
            conn.sendall(REQUEST)
            data = b""
            while True:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                data += chunk
        ok = data.startswith(b"HTTP/1.1 200")
    except OSError:
        ok = False
    return time.monotonic() - start, ok


def slow(port, connections=64, interval=3.0, duration=30.0):
    dropped = [None] * connections
    stop = time.monotonic() + duration

    def dribble(index):
        start = time.monotonic()
        try:
            conn = socket.create_connection(("127.0.0.1", port), timeout=duration)
            conn.sendall(b"GET /vkinfo.php?id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            line = 0
            while time.monotonic() < stop:
                conn.settimeout(interval)
                try:
                    if conn.recv(4096) == b"":
                        break
                except socket.timeout:
                    pass
                line += 1
                conn.sendall(b"X-Slow-%d: %d\r\n" % (line, line))
            else:
                conn.close()
                return
            conn.close()
        except OSError:
            pass
        dropped[index] = time.monotonic() - start

    threads = [threading.Thread(target=dribble, args=(i,)) for i in range(connections)]
    for thread in threads:
        thread.start()
    time.sleep(0.5)
    latencies, failures = [], 0
    while time.monotonic() < stop - 1:
        latency, ok = ordinary_request(port, 5.0)
        latencies.append(latency)
        failures += not ok
        time.sleep(0.05)
    for thread in threads:
        thread.join()
    times = [t for t in dropped if t is not None]
    print(f"ordinary requests: {len(latencies)}, failed or timed out: {failures}, "
          f"latency p50 {percentile(latencies, 0.5) * 1000:.1f} ms, "
          f"p99 {percentile(latencies, 0.99) * 1000:.1f} ms, max {max(latencies) * 1000:.1f} ms")
    if times:
        print(f"slow connections dropped: {len(times)} of {connections}, "
              f"after {min(times):.1f} to {max(times):.1f} s")
    else:
        print(f"slow connections dropped: 0 of {connections} in {duration:.0f} s")


def flood(port, pid, connections=4, fields=20000, size=8192):
    before = rss_kb(pid)
    peak = [before]
    results = [None] * connections
    done = threading.Event()

    def watch():
        while not done.is_set():
            peak[0] = max(peak[0], rss_kb(pid))
            time.sleep(0.05)

    def send(index):
        field = b"X-Flood: " + b"a" * (size - 11) + b"\r\n"
        sent = 0
        try:
            conn = socket.create_connection(("127.0.0.1", port), timeout=30)
            conn.sendall(b"GET /vkinfo.php?id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            for _ in range(fields // 100):
                conn.sendall(field * 100)
                sent += len(field) * 100
            conn.sendall(b"\r\n")
            reply = conn.recv(64)
        except OSError as error:
            reply = f"closed ({error.strerror or error})".encode()
            try:
                reply = conn.recv(64) or reply
            except OSError:
                pass
        results[index] = (sent, reply.split(b"\r\n")[0].decode(errors="replace"))

    watcher = threading.Thread(target=watch)
    watcher.start()
    threads = [threading.Thread(target=send, args=(i,)) for i in range(connections)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    time.sleep(2)
    done.set()
    watcher.join()
    after = rss_kb(pid)
    for sent, reply in results:
        print(f"flood connection: {sent / 1e6:.1f} MB sent before the end, answer: {reply}")
    print(f"memory: {before} kB before, {peak[0]} kB at the peak, {after} kB 2 s after")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "slow":
        slow(int(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "flood":
        flood(int(sys.argv[2]), int(sys.argv[3]))
    else:
        sys.exit(__doc__)

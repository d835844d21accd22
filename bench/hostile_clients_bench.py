#!/usr/bin/env python3
"""The local service under hostile and heavy use, on 127.0.0.1 only:
  bench/hostile_clients_bench.py BUILD_DIR [FACE_PHOTO] [--throughput-only | --door-only]
Starts vantorel-service on a free loopback port with a throw-away data folder
and prints, each from bounded loops:
 1. p99 of a normal search alone, and with 64 slow-header and 64 idle
    connections held open (reopened as the service closes them);
 2. 16 clients searching at once: p50, p99 and errors; 4 clients: searches/s;
 3. the service's memory growth while 8 header floods run at once;
 4. its peak memory with 8 decompression bombs (8192x8192 PNGs of 80 KB) at
    once, and a normal search's time meanwhile.
--throughput-only: only the 4-client rate, with the service's CPU time per
search. --door-only: only the figures of strangers at the door:
 5. p99 of a normal search alone, with 1,000 idle TCP connections held open
    (nothing sent, each renewed every 9 s and reopened when closed), and
    with 30 clients sending 10 MB bodies with a made-up token, over and over;
    the service's peak memory and errors meanwhile. A service that keeps no client list (older builds) is given its pair
in VANTOREL_CLIENT_PAIR="ID SECRET"."""
import base64, json, os, resource, selectors, socket, ssl, struct, subprocess, sys, tempfile, threading, time, zlib

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
THROUGHPUT_ONLY = "--throughput-only" in sys.argv
DOOR_ONLY = "--door-only" in sys.argv
BUILD = os.path.abspath(ARGS[0])
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PHOTO = ARGS[1] if len(ARGS) > 1 else os.path.join(ROOT, ".cache/face-api/samples/sample1.jpg")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


DATA = tempfile.mkdtemp(prefix="vantorel-bench-")
PORT = free_port()
SERVICE = subprocess.Popen([os.path.join(BUILD, "service/vantorel-service"), "--listen", f"127.0.0.1:{PORT}",
                            "--data", DATA], stderr=subprocess.DEVNULL)
for _ in range(300):
    if os.path.exists(os.path.join(DATA, "ca.pem")):
        try:
            socket.create_connection(("127.0.0.1", PORT), 1).close()
            break
        except OSError:
            pass
    time.sleep(0.1)
TLS = ssl.create_default_context(cafile=os.path.join(DATA, "ca.pem"))


def tls_socket(timeout=60):
    raw = socket.create_connection(("127.0.0.1", PORT), timeout)
    return TLS.wrap_socket(raw, server_hostname="localhost")


def exchange(request):
    with tls_socket() as s:
        s.sendall(request)
        reply = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            reply += chunk
    return int(reply[9:12]) if reply.startswith(b"HTTP/1.1 ") else 0, reply.split(b"\r\n\r\n", 1)[-1]


def post(path, body):
    return exchange(b"POST %s HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Type: application/json\r\n"
                    b"Content-Length: %d\r\n\r\n%s" % (path.encode(), len(body), body))


def service_cpu_seconds():
    fields = open(f"/proc/{SERVICE.pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def service_memory(field):
    with open(f"/proc/{SERVICE.pid}/status") as status:
        for line in status:
            if line.startswith(field):
                return int(line.split()[1]) // 1024


# The client the service made for this data folder at its start.
CLIENTS = os.path.join(DATA, "clients")
CLIENT_ID, CLIENT_SECRET = (open(CLIENTS).readline() if os.path.exists(CLIENTS)
                            else os.environ["VANTOREL_CLIENT_PAIR"]).split()
status, body = exchange(b"GET /oauth/2.0/token?grant_type=client_credentials&client_id=%s&client_secret=%s "
                        b"HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n" %
                        (CLIENT_ID.encode(), CLIENT_SECRET.encode()))
TOKEN = json.loads(body)["access_token"]
PICTURE = base64.b64encode(open(PHOTO, "rb").read()).decode()
post(f"/rest/2.0/face/v3/faceset/user/add?access_token={TOKEN}",
     json.dumps({"image": PICTURE, "image_type": "BASE64", "group_id": "bench", "user_id": "one"}).encode())
SEARCH = json.dumps({"image": PICTURE, "image_type": "BASE64", "group_id_list": "bench"}).encode()


def search():
    start = time.monotonic()
    try:
        status, body = post(f"/rest/2.0/face/v3/search?access_token={TOKEN}", SEARCH)
        ok = status == 200 and json.loads(body).get("error_code") == 0
    except (OSError, ssl.SSLError):
        ok = False
    return time.monotonic() - start, ok


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p / 100 * len(ordered)))]


def searches(count):
    return [search()[0] for _ in range(count)]


class Holders:
    """Connections that send a header line every 3 s, or nothing after the handshake."""

    def __init__(self, slow, idle):
        self.stop = threading.Event()
        self.threads = [threading.Thread(target=self.hold, args=(kind,)) for kind in ["slow"] * slow + ["idle"] * idle]
        for t in self.threads:
            t.start()
        time.sleep(2)

    def hold(self, kind):
        while not self.stop.is_set():
            try:
                with tls_socket(5) as s:
                    if kind == "slow":
                        s.sendall(b"POST /rest/2.0/face/v3/search HTTP/1.1\r\n")
                    for line in range(100):
                        if self.stop.wait(3):
                            return
                        if kind == "slow":
                            s.sendall(b"X-Slow-%d: x\r\n" % line)
                        else:
                            s.setblocking(False)
                            try:
                                if s.recv(1) == b"":
                                    break
                            except ssl.SSLWantReadError:
                                pass
            except (OSError, ssl.SSLError):
                self.stop.wait(0.2)

    def close(self):
        self.stop.set()
        for t in self.threads:
            t.join()


class IdleCrowd:
    """Plain TCP connections that send nothing, renewed every 9 s, reopened when the service closes them."""

    def __init__(self, count):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, count + 256)), hard))
        self.count, self.selector, self.stop = count, selectors.DefaultSelector(), threading.Event()
        self.reopened = 0
        self.thread = threading.Thread(target=self.run)
        self.thread.start()
        time.sleep(3)

    def open_one(self):
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", PORT))
        self.selector.register(s, selectors.EVENT_READ, time.monotonic())

    def renew(self, key):
        self.selector.unregister(key.fileobj)
        key.fileobj.close()
        self.open_one()

    def run(self):
        for _ in range(self.count):
            self.open_one()
        while not self.stop.is_set():
            for key, _ in self.selector.select(0.5):
                self.reopened += 1
                self.renew(key)
            now = time.monotonic()
            for key in [k for k in self.selector.get_map().values() if now - k.data > 9]:
                self.renew(key)
        for key in list(self.selector.get_map().values()):
            key.fileobj.close()

    def close(self):
        self.stop.set()
        self.thread.join()


class LargeBodySenders:
    """Clients sending 10 MB bodies with a made-up token, again as soon as one ends."""

    def __init__(self, count):
        self.stop, self.bodies = threading.Event(), [0]
        self.threads = [threading.Thread(target=self.send) for _ in range(count)]
        for t in self.threads:
            t.start()
        time.sleep(2)

    def send(self):
        size, chunk = 10 * 1024 * 1024, b"x" * 65536
        while not self.stop.is_set():
            try:
                with tls_socket(30) as s:
                    s.sendall(b"POST /rest/2.0/face/v3/search?access_token=made-up HTTP/1.1\r\nHost: localhost\r\n"
                              b"Content-Length: %d\r\n\r\n" % size)
                    for _ in range(size // len(chunk)):
                        if self.stop.is_set():
                            return
                        s.sendall(chunk)
                    s.recv(65536)
                    self.bodies[0] += 1
            except (OSError, ssl.SSLError):
                self.stop.wait(0.05)

    def close(self):
        self.stop.set()
        for t in self.threads:
            t.join()


def timed_searches(count):
    results = [search() for _ in range(count)]
    return [elapsed for elapsed, _ in results], sum(not ok for _, ok in results)


def door():
    alone, _ = timed_searches(40)
    crowd = IdleCrowd(1000)
    crowded, crowded_errors = timed_searches(40)
    crowd.close()
    before = service_memory("VmRSS")
    senders = LargeBodySenders(30)
    cpu, wall = service_cpu_seconds(), time.monotonic()
    flooded, flooded_errors = timed_searches(40)
    cpu, wall = service_cpu_seconds() - cpu, time.monotonic() - wall
    senders.close()
    quiet = percentile(alone, 99)
    print(f"search p99 alone {quiet * 1000:.0f} ms; with 1,000 idle connections {percentile(crowded, 99) * 1000:.0f} ms "
          f"(ratio {percentile(crowded, 99) / quiet:.2f}), errors {crowded_errors} of 40, "
          f"{crowd.reopened} idle connections closed by the service")
    print(f"with 30 senders of 10 MB bodies: p99 {percentile(flooded, 99) * 1000:.0f} ms "
          f"(ratio {percentile(flooded, 99) / quiet:.2f}), errors {flooded_errors} of 40, "
          f"{senders.bodies[0]} bodies sent; memory {before} MB, peak {service_memory('VmHWM')} MB; "
          f"service CPU {cpu / wall:.2f} cores")


def concurrent(clients, per_client=None, seconds=None):
    times, errors, lock = [], [0], threading.Lock()
    end = time.monotonic() + (seconds or 0)

    def client():
        done = 0
        while (per_client and done < per_client) or (seconds and time.monotonic() < end):
            elapsed, ok = search()
            done += 1
            with lock:
                times.append(elapsed)
                errors[0] += not ok

    threads = [threading.Thread(target=client) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return times, errors[0]


def flood():
    try:
        with tls_socket(20) as s:
            s.sendall(b"GET /oauth/2.0/token HTTP/1.1\r\n")
            for _ in range(4_000_000 // 1000):
                s.sendall(b"X-Flood: aaaaaaaaaaaaaaaa\r\n" * 1000)
    except (OSError, ssl.SSLError):
        pass


def png_bomb(side=8192):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = zlib.compress((b"\0" + b"\0" * side * 3) * side, 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", rows) + chunk(b"IEND", b""))


def throughput():
    cpu_before = service_cpu_seconds()
    times, errors = concurrent(4, seconds=15)
    cpu_per_search = (service_cpu_seconds() - cpu_before) / max(1, len(times))
    print(f"4 clients: {len(times) / 15:.1f} searches/s, errors {errors}, "
          f"service CPU {cpu_per_search * 1000:.0f} ms per search")


def hostile():
    alone = searches(60)
    holders = Holders(64, 64)
    crowded = searches(60)
    holders.close()
    print(f"search p99 alone {percentile(alone, 99) * 1000:.0f} ms, with 64 slow-header + 64 idle connections "
          f"{percentile(crowded, 99) * 1000:.0f} ms (ratio {percentile(crowded, 99) / percentile(alone, 99):.2f})")

    times, errors = concurrent(16, per_client=6)
    print(f"16 clients: p50 {percentile(times, 50) * 1000:.0f} ms, p99 {percentile(times, 99) * 1000:.0f} ms "
          f"(ratio {percentile(times, 99) / percentile(times, 50):.2f}), errors {errors} of {len(times)}")
    throughput()

    before = service_memory("VmRSS")
    floods = [threading.Thread(target=flood) for _ in range(8)]
    for t in floods:
        t.start()
    for t in floods:
        t.join()
    time.sleep(1)
    print(f"8 header floods: memory {before} MB -> {service_memory('VmRSS')} MB, peak {service_memory('VmHWM')} MB")

    bomb = json.dumps({"image": base64.b64encode(png_bomb()).decode(), "image_type": "BASE64",
                       "group_id_list": "bench"}).encode()
    usual = percentile(searches(10), 50)
    bombs = [threading.Thread(target=post, args=(f"/rest/2.0/face/v3/search?access_token={TOKEN}", bomb))
             for _ in range(8)]
    for t in bombs:
        t.start()
    time.sleep(0.2)
    during, ok = search()
    for t in bombs:
        t.join()
    print(f"8 decompression bombs ({len(bomb) // 1024} KB bodies): peak memory {service_memory('VmHWM')} MB; "
          f"a search meanwhile {during * 1000:.0f} ms (ok: {ok}) against {usual * 1000:.0f} ms usually")
    door()


try:
    searches(3)
    if THROUGHPUT_ONLY:
        throughput()
    elif DOOR_ONLY:
        door()
    else:
        hostile()
finally:
    SERVICE.terminate()
    SERVICE.wait()
    subprocess.run(["rm", "-rf", DATA])

// Whether a host name is one of the machine's own or of its local network,
// where servers mostly speak plain http and have no certificate to show.
// Takes the host as the URL parser gives it: lower case, IPv4 in dotted
// decimal, IPv6 in brackets and shortest form.

// IPv4 blocks as [first address as a number, prefix length].
const LOCAL_IPV4 = [
  ["127.0.0.0", 8], // loopback
  ["10.0.0.0", 8], // private networks
  ["172.16.0.0", 12],
  ["192.168.0.0", 16],
  ["169.254.0.0", 16], // link-local
].map(([base, bits]) => [ipv4Number(base), bits]);

function ipv4Number(host) {
  const parts = host.split(".");
  if (parts.length !== 4 || !parts.every((p) => /^\d{1,3}$/.test(p) && Number(p) <= 255)) return null;
  return parts.reduce((n, p) => n * 256 + Number(p), 0);
}

function isLocalIpv4(host) {
  const n = ipv4Number(host);
  if (n === null) return false;
  return LOCAL_IPV4.some(([base, bits]) => Math.floor(n / 2 ** (32 - bits)) === Math.floor(base / 2 ** (32 - bits)));
}

// The eight 16-bit groups of an IPv6 address, or null.
function ipv6Groups(text) {
  const halves = text.split("::");
  if (halves.length > 2) return null;
  const groups = (half) => (half ? half.split(":").map((g) => (/^[0-9a-f]{1,4}$/.test(g) ? parseInt(g, 16) : NaN)) : []);
  const head = groups(halves[0]);
  const tail = halves.length === 2 ? groups(halves[1]) : [];
  const missing = 8 - head.length - tail.length;
  if ([...head, ...tail].some(Number.isNaN) || missing < 0 || (halves.length === 1 && missing !== 0)) return null;
  return [...head, ...Array(missing).fill(0), ...tail];
}

function isLocalIpv6(text) {
  const g = ipv6Groups(text);
  if (!g) return false;
  const zeros = (from, to) => g.slice(from, to).every((x) => x === 0);
  if (zeros(0, 7) && g[7] === 1) return true; // ::1, loopback
  if ((g[0] & 0xffc0) === 0xfe80) return true; // fe80::/10, link-local
  if ((g[0] & 0xfe00) === 0xfc00) return true; // fc00::/7, the private networks' counterpart
  // An IPv4 address written as IPv6 (::ffff:a.b.c.d) is that IPv4 address.
  if (zeros(0, 5) && g[5] === 0xffff) {
    return isLocalIpv4([g[6] >> 8, g[6] & 255, g[7] >> 8, g[7] & 255].join("."));
  }
  return false;
}

export function isLocalHost(host) {
  const name = String(host ?? "").toLowerCase();
  if (!name) return false;
  if (name.startsWith("[") && name.endsWith("]")) return isLocalIpv6(name.slice(1, -1));
  if (name === "localhost" || name.endsWith(".localhost") || name.endsWith(".local")) return true;
  return isLocalIpv4(name);
}

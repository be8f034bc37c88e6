/*
 * Classifies an address by its leading bytes, in network order. Text is parsed as a number first,
 * and only a host name that fails this is resolved. Both ways end in the same two byte tests, so a
 * literal address and a name resolving to it get the same kind.
 */
#include "net/address_kind.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/c_ptr.h"

namespace orvi {
namespace {

using AddrInfo = CPtr<addrinfo, freeaddrinfo>;

AddressKind ipv4_kind(const std::array<std::uint8_t, 4>& a) {
  if (a[0] == 127 || a[0] == 0) return AddressKind::Loopback;
  if (a[0] == 169 && a[1] == 254) return AddressKind::LinkLocal;
  // The masks keep the prefix bits: 172.31 matches because 31 & 0xF0 is 16, while 172.32 gives 32
  // and is public. Likewise 100.64 to 100.127 match. From 224 up lie multicast, reserved and
  // broadcast addresses.
  if (a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168) ||
      (a[0] == 100 && (a[1] & 0xC0) == 64) || a[0] >= 224) {
    return AddressKind::Private;
  }
  return AddressKind::Public;
}

AddressKind ipv6_kind(const std::array<std::uint8_t, 16>& a) {
  const auto zero_until = [&a](std::size_t end) {
    for (std::size_t i = 0; i < end; ++i) {
      if (a[i] != 0) return false;
    }
    return true;
  };
  const std::array<std::uint8_t, 4> tail{a[12], a[13], a[14], a[15]};
  if (zero_until(15) && (a[15] == 0 || a[15] == 1)) return AddressKind::Loopback;
  const bool mapped = zero_until(10) && a[10] == 0xFF && a[11] == 0xFF;
  const bool compatible = zero_until(12);
  const bool nat64 = a[0] == 0x00 && a[1] == 0x64 && a[2] == 0xFF && a[3] == 0x9B;
  if (mapped || compatible || nat64) return ipv4_kind(tail);
  if (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) return AddressKind::LinkLocal;
  // Covers fc and fd, then fec0 to feff, then multicast under ff.
  if ((a[0] & 0xFE) == 0xFC || (a[0] == 0xFE && (a[1] & 0xC0) == 0xC0) || a[0] == 0xFF) return AddressKind::Private;
  return AddressKind::Public;
}

// Reads every family but AF_INET as IPv6, so callers must filter out others first, as
// host_address_kind does.
AddressKind sockaddr_kind(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    std::array<std::uint8_t, 4> bytes{};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    std::memcpy(bytes.data(), &in->sin_addr, bytes.size());
    return ipv4_kind(bytes);
  }
  std::array<std::uint8_t, 16> bytes{};
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
  std::memcpy(bytes.data(), &in6->sin6_addr, bytes.size());
  return ipv6_kind(bytes);
}

}  // namespace

std::optional<AddressKind> numeric_address_kind(std::string_view address) {
  // The size test keeps front and back off an empty view. "[]" becomes empty text, which neither
  // parse accepts.
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
  }
  // inet_pton needs a terminated string, which a view does not promise.
  const std::string text(address);
  std::array<std::uint8_t, 4> v4{};
  if (inet_pton(AF_INET, text.c_str(), v4.data()) == 1) return ipv4_kind(v4);
  std::array<std::uint8_t, 16> v6{};
  if (inet_pton(AF_INET6, text.c_str(), v6.data()) == 1) return ipv6_kind(v6);
  return std::nullopt;
}

AddressKind host_address_kind(std::string_view host) {
  if (auto kind = numeric_address_kind(host)) return *kind;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // One socket type, so that an address is not listed once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(std::string(host).c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return AddressKind::Public;
  }
  const AddrInfo owned(found);
  std::optional<AddressKind> kind;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
    const AddressKind each = sockaddr_kind(entry->ai_addr);
    if (kind && *kind != each) return AddressKind::Public;
    kind = each;
  }
  return kind.value_or(AddressKind::Public);
}

}  // namespace orvi

#pragma once

// Which part of the network a numeric address belongs to: what decides where
// a request made on a page's behalf may go.

#include <optional>
#include <string_view>

namespace orvi {

enum class AddressKind {
  Public,
  Private,    // 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7 and the like
  LinkLocal,  // 169.254/16, fe80::/10
  Loopback,   // 127/8, 0/8, ::1, :: (all reach this machine)
};

// The kind of a numeric IPv4 or IPv6 address (brackets allowed); none for
// text that is no numeric address. An IPv4 address inside IPv6 (mapped,
// compatible or NAT64) counts as that IPv4 address.
std::optional<AddressKind> numeric_address_kind(std::string_view address);

// The kind of address a host name stands for: a numeric one's own kind; a
// name is resolved, and counts as non-public only when every address it
// resolves to is of that one kind. A name that does not resolve is public.
// Blocks on name resolution.
AddressKind host_address_kind(std::string_view host);

}  // namespace orvi

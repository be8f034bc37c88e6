/*
 * Tests how addresses are sorted into public, private, loopback and link-local, and which of these
 * a page may fetch from. Numeric text is sorted directly and anything else answers none; host
 * names go through a second function that answers a kind even when the name does not resolve.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "browser/site_cache/site_fetch.h"
#include "net/address_kind.h"

namespace orvi {
namespace {

using enum AddressKind;

TEST(AddressKind, OfNumericAddresses) {
  const std::vector<std::pair<std::string, std::optional<AddressKind>>> cases = {
      {"93.184.216.34", Public},
      {"8.8.8.8", Public},
      {"172.32.0.1", Public},
      {"100.128.0.1", Public},
      {"127.0.0.1", Loopback},
      {"127.255.0.9", Loopback},
      {"0.0.0.0", Loopback},
      {"10.1.2.3", Private},
      {"172.16.0.1", Private},
      {"172.31.255.255", Private},
      {"192.168.1.1", Private},
      {"100.64.0.1", Private},
      {"169.254.169.254", LinkLocal},
      {"224.0.0.1", Private},
      {"::1", Loopback},
      {"[::1]", Loopback},
      {"::", Loopback},
      {"::ffff:127.0.0.1", Loopback},
      {"::ffff:10.0.0.1", Private},
      {"::ffff:8.8.8.8", Public},
      {"64:ff9b::a9fe:a9fe", LinkLocal},
      {"fe80::1", LinkLocal},
      {"fc00::1", Private},
      {"fd12:3456::1", Private},
      {"2001:db8::1", Public},
      {"2606:4700::1111", Public},
      {"localhost", std::nullopt},
      {"", std::nullopt},
      {"1.2.3", std::nullopt},
      {"[127.0.0.1]", Loopback},
  };
  for (const auto& [address, kind] : cases) EXPECT_EQ(numeric_address_kind(address), kind) << address;
}

TEST(AddressKind, OfHostNames) {
  EXPECT_EQ(host_address_kind("127.0.0.2"), Loopback);
  EXPECT_EQ(host_address_kind("[::1]"), Loopback);
  // The numeric function answers none for this name, so the kind must come from looking it up.
  EXPECT_EQ(host_address_kind("localhost"), Loopback);
  // A name that does not resolve is taken as public: the strictest.
  EXPECT_EQ(host_address_kind("no-such-host.invalid"), Public);
}

TEST(AddressKind, APublicPageReachesOnlyPublicAddressesAndALocalOneItsOwnKindToo) {
  // Being local is not enough: a loopback page may not reach a private address, nor a private page
  // a loopback one.
  const std::vector<std::tuple<AddressKind, AddressKind, bool>> cases = {
      {Public, Public, true},     {Public, Loopback, false},    {Public, Private, false},    {Public, LinkLocal, false},
      {Loopback, Loopback, true}, {Loopback, Public, true},     {Loopback, Private, false},  {Private, Private, true},
      {Private, Loopback, false}, {LinkLocal, LinkLocal, true}, {LinkLocal, Private, false},
  };
  for (const auto& [page, address, allowed] : cases) {
    EXPECT_EQ(may_fetch_from(page, address), allowed) << static_cast<int>(page) << " to " << static_cast<int>(address);
  }
}

}  // namespace
}  // namespace orvi

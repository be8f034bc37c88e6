#pragma once

#include <array>
#include <string_view>

#include "common/url.h"

namespace orvi {

struct App;

// The built-in ad and tracking domains; each also blocks its subdomains.
inline constexpr std::array<std::string_view, 11> AD_BLOCK_DOMAINS = {
    "doubleclick.net",        // ad network
    "googlesyndication.com",  // ad network
    "adnxs.com",              // ad exchange
    "googleadservices.com",   // ad and search-ad service
    "google-analytics.com",   // web analytics
    "googletagmanager.com",   // tag manager
    "facebook.net",           // a social network's tracking pixel
    "taboola.com",            // content-recommendation ads
    "outbrain.com",           // content-recommendation ads
    "scorecardresearch.com",  // audience measurement
    "quantserve.com",         // audience measurement
};

// Whether a host is one of AD_BLOCK_DOMAINS or below one (letter case aside).
bool is_ad_block_host(std::string_view host);

// The blocker's verdict on an http or https navigation of a tab: true when it
// is cancelled, which also raises the tab's blocked count and reports it.
// Reads the blocking switch afresh every time.
bool block_navigation(App& app, const std::string& tab_id, const Url& url);

}  // namespace orvi

#include "bench/tabs/run_env.h"

namespace orvi::bench {
namespace {

// A small page with a little of everything a page has: title, style, text,
// a link and a script.
constexpr const char* PAGE = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>A small page</title>
<style>body { font: 16px sans-serif; margin: 2em; } h1 { color: #345; }</style></head>
<body><h1>A small page</h1>
<p>Served from the loopback address for the tab benchmark.</p>
<p><a href="/other">Another page</a></p>
<script>document.body.dataset.ready = "yes";</script>
</body></html>)";

}  // namespace

LocalPages::LocalPages() : test::PageServer({{"/page", PAGE}, {"/other", PAGE}}) {}

}  // namespace orvi::bench

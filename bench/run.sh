#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its figures beside a floor
# measured in the same run. Needs what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh -DORVI_BUILD_BENCH=ON >/dev/null
bench=build/bench
# A session bus that activates no service: a desktop portal the machine may
# have would otherwise hold up WebKit's first load for the bus's time-out.
session=(dbus-run-session --config-file=host/tests/fixtures/session-bus.conf --)
display=(xvfb-run -a -s "-screen 0 1400x1000x24")

echo "== browser state: one read-change-write"
"$bench/state_update_bench"

echo "== start-up"
"${session[@]}" "${display[@]}" "$bench/measure_startup" "${STARTUP_RUNS:-10}" \
  "$bench/orvi_startup_probe" "$bench/bare_webkit"

echo "== start-up with 20 saved tabs: to the chrome's tabs restored, beside the bare page's load"
"${session[@]}" "${display[@]}" "$bench/measure_startup" "${STARTUP_RUNS:-10}" \
  "$bench/orvi_restore_probe" "$bench/bare_webkit"

# Timed in batches of 100 calls: this many calls give about 200 figures.
roundtrip_calls=${ROUNDTRIP_CALLS:-20000}
echo "== command round trip (chrome invoke -> host -> reply), $roundtrip_calls calls"
for program in orvi_startup_probe bare_webkit; do
  "${session[@]}" "${display[@]}" "$bench/fresh_folders" "$bench/$program" --roundtrip "$roundtrip_calls" 2>/dev/null |
    grep -v -e '^loaded$' -e SpiRegistry
done

echo "== tabs: open a page in a new or an existing tab, start to the first tab drawn, and memory per tab and per process"
"${session[@]}" "${display[@]}" "$bench/measure_tabs" "${TABS_RUNS:-5}" "$bench/orvi_tabs" "$bench/bare_tabs" \
  "$bench/bare_tabs_drawn_as_browser" \
  2> >(grep -v -e 'fd limit' -e 'accessibility bus' -e 'a11y bus' -e '^$' >&2)

echo "== address bar: one keystroke to suggestions laid out (1,000 bookmarks, 50 history entries, 100 tabs)"
"${session[@]}" "${display[@]}" "$bench/orvi_omnibox" "${OMNIBOX_ROUNDS:-3}" \
  2> >(grep -v -e 'fd limit' -e 'accessibility bus' -e 'a11y bus' -e '^$' >&2)

echo "== cloud calls under load: a main-thread command's round trip while 200 cloud calls wait on the service"
"${session[@]}" "${display[@]}" "$bench/orvi_cloud_load" 2> >(grep -v -e 'accessibility bus' -e 'a11y bus' -e '^$' >&2)

echo "== download: one large file from a local server, the browser beside curl -o and bare WebKitGTK"
"${session[@]}" "${display[@]}" "$bench/measure_download" "${DOWNLOAD_RUNS:-3}" "$bench/orvi_download" \
  "$bench/bare_download" "${DOWNLOAD_MIB:-1024}" 2> >(grep -v -e 'fd limit' -e 'accessibility bus' -e 'a11y bus' -e '^$' >&2)

echo "== highlights: page load with and without the highlighter, restoring 100 highlights, a 1 MiB selection saved"
"${session[@]}" "${display[@]}" "$bench/highlights_bench" "${HIGHLIGHTS_RUNS:-7}" \
  2> >(grep -v -e 'fd limit' -e 'accessibility bus' -e 'a11y bus' -e '^$' >&2)

echo "== site cache: caching a site of 60 sheets, 40 scripts and 60 assets beside a bare libcurl fetch of the same URLs"
"$bench/site_cache_bench"

echo "== site cache: page load of a cached site (re-application included) beside the same page with no cache"
"${session[@]}" "${display[@]}" "$bench/site_cache_page_load" 2> >(grep -v -e 'accessibility bus' -e 'a11y bus' -e '^$' >&2)

echo "== library and highlights dialog: 1,000 bookmarks, 50 history entries, 30 downloads; 500 highlights on the active page"
"${session[@]}" "${display[@]}" "$bench/orvi_panels" "${PANELS_ROUNDS:-10}" \
  2> >(grep -v -e 'fd limit' -e 'accessibility bus' -e 'a11y bus' -e '^$' >&2)

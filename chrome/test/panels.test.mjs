import { test } from "node:test";
import assert from "node:assert/strict";
import { USER_AGENT_PRESETS, presetText, userAgentBadge } from "../panels/side_menu/user_agent_presets.js";
import {
  originOf,
  popoverSiteOf,
  popoverStillDescribes,
  cacheDomainOf,
  storedDecision,
  sizeInKb,
  summaryLine,
  cachedDetail,
  saveButton,
} from "../panels/side_menu/site_rules.js";
import { connectionText } from "../address_bar/header_state.js";
import {
  listOf,
  searchTexts,
  matchingEntries,
  highlightsOf,
  historyChipText,
  bookmarkBarText,
  bookmarkChipText,
  downloadSecondLine,
  middleEllipsis,
} from "../panels/library/library_rules.js";
import { accountButton, browserAuthUrl, pollOutcome, startPolling, POLL_INTERVAL_MS } from "../panels/account/auth_rules.js";
import {
  cardQuote,
  swatchOf,
  subtitleText,
  permitted,
  summaryText,
  pageHighlightsAddress,
  badgeCount,
} from "../panels/highlights/highlight_rules.js";
import { keptRows } from "../panels/kept_rows.js";

test("sizes are kilobytes to the nearest whole number, at least one", () => {
  for (const [bytes, kb] of [
    [0, 1],
    [100, 1],
    [1535, 1],
    [1536, 2],
    [10 * 1024 * 1024, 10240],
    [undefined, 1],
  ]) {
    assert.equal(sizeInKb(bytes), kb, String(bytes));
  }
  assert.equal(summaryLine({ css_count: 3, total_bytes: 1536 }), "3 CSS · 0 JS · 0 assets · 2 KB");
  assert.equal(cachedDetail({ css_count: 1, js_count: 2, asset_count: 4, total_bytes: 4096 }, "a.test"), "1 CSS, 2 JS, 4 assets (4 KB)");
  assert.equal(cachedDetail(undefined, "a.test"), "a.test");
});

test("the save button shows a run under way for the domain whichever tab started it", () => {
  const running = new Set(["a.test"]);
  for (const [domain, cached, button] of [
    [null, [], { disabled: true, text: "Cache Site" }],
    ["a.test", ["a.test"], { disabled: true, text: "Caching…" }],
    ["b.test", ["b.test"], { disabled: false, text: "Update Cache" }],
    ["c.test", ["a.test"], { disabled: false, text: "Cache Site" }],
  ]) {
    assert.deepEqual(saveButton(domain, cached, running), button, String(domain));
  }
});

test("the badge names the preset whose text is exactly the one in use", () => {
  assert.equal(presetText("safari"), USER_AGENT_PRESETS[1].text);
  assert.equal(presetText("nothing"), USER_AGENT_PRESETS[0].text);
  assert.equal(USER_AGENT_PRESETS[0].text.length, 122);
  for (const [saved, label] of [
    [null, "ORVI"],
    ["", "ORVI"],
    [USER_AGENT_PRESETS[0].text, "ORVI"],
    [USER_AGENT_PRESETS[1].text, "SAFARI"],
    [USER_AGENT_PRESETS[4].text, "IPHONE"],
    [`${USER_AGENT_PRESETS[1].text} `, "CUSTOM"],
    ["curl/8", "CUSTOM"],
  ]) {
    assert.equal(userAgentBadge(saved).label, label, String(saved));
  }
  assert.equal(userAgentBadge("curl/8").title, "User-Agent: curl/8");
});

test("origins keep a port that is not the default, and decisions are kept per origin", () => {
  for (const [address, origin] of [
    ["https://example.com/a?b#c", "https://example.com"],
    ["https://example.com:443/", "https://example.com"],
    ["http://127.0.0.1:8080/x", "http://127.0.0.1:8080"],
    ["HTTP://Example.COM/", "http://example.com"],
    ["about:blank", null],
    ["not an address", null],
    ["", null],
    [undefined, null],
  ]) {
    assert.equal(originOf(address), origin, String(address));
  }
  const stored = { "http://127.0.0.1": { camera: "block" }, "http://127.0.0.1:8080": { microphone: "allow", camera: "bogus" } };
  assert.equal(storedDecision(stored, "http://127.0.0.1", "camera"), "block");
  assert.equal(storedDecision(stored, "http://127.0.0.1:8080", "camera"), "ask");
  assert.equal(storedDecision(stored, "http://127.0.0.1:8080", "microphone"), "allow");
  assert.equal(storedDecision(undefined, "http://x", "camera"), "ask");
});

test("the site popover describes its tab's origin until the tab or the origin changes", () => {
  const tab = (id, url) => ({ id, url, isViewingPage: Boolean(url) });
  const shown = popoverSiteOf(tab("tab-1", "http://a.test:8080/page"));
  assert.deepEqual(shown, { tabId: "tab-1", origin: "http://a.test:8080" });
  for (const [now, describes] of [
    // Moves within the origin: history.pushState, a fragment, another page.
    [tab("tab-1", "http://a.test:8080/page?pushed=1"), true],
    [tab("tab-1", "http://a.test:8080/page#part"), true],
    [tab("tab-1", "http://A.TEST:8080/other"), true],
    // A blob made by the page is of its origin.
    [tab("tab-1", "blob:http://a.test:8080/5e1f"), true],
    // Another origin: a timer or a redirect taking the page away.
    [tab("tab-1", "https://a.test:8080/page"), false],
    [tab("tab-1", "http://a.test/page"), false],
    [tab("tab-1", "http://b.a.test:8080/page"), false],
    [tab("tab-1", "blob:http://b.test:8080/5e1f"), false],
    // Addresses without an origin of their own, and the new-tab page.
    [tab("tab-1", "data:text/html,hi"), false],
    [tab("tab-1", "about:blank"), false],
    [tab("tab-1", ""), false],
    // Another tab, even of the same origin: its store may be another.
    [tab("tab-2", "http://a.test:8080/page"), false],
    [undefined, false],
  ]) {
    assert.equal(popoverStillDescribes(shown, now), describes, JSON.stringify(now));
  }
  assert.equal(popoverStillDescribes(null, tab("tab-1", "http://a.test:8080/page")), false);
  // Opened over the new-tab page, it describes it until a page arrives.
  const home = popoverSiteOf(tab("tab-1", ""));
  assert.equal(popoverStillDescribes(home, tab("tab-1", "")), true);
  assert.equal(popoverStillDescribes(home, tab("tab-1", "http://a.test/")), false);
});

test("the cache domain and connection line follow what the tab shows", () => {
  const page = (url) => ({ url, isViewingPage: true });
  for (const [tab, domain, line] of [
    [{ url: "", isViewingPage: false }, null, "Internal New Tab page"],
    [{ url: "https://a.test/", isViewingPage: false }, null, "Internal New Tab page"],
    [page("https://WWW.A.test/x"), "www.a.test", "Connection is secure (HTTPS)"],
    [page("http://a.test:81/"), "a.test", "Connection is not secure (HTTP)"],
    [page("nonsense"), null, "Connection is not secure (HTTP)"],
  ]) {
    assert.equal(cacheDomainOf(tab), domain, tab.url);
    assert.equal(connectionText(tab), line, tab.url);
  }
});

test("the library filter trims, ignores case and looks at each list's fields", () => {
  // The items kept, as the library keeps them beside their rows.
  const matchingItems = (list, source, filter) =>
    matchingEntries(listOf(source).map((item) => ({ item, texts: searchTexts(list, item) })), filter).map((e) => e.item);
  const history = ["https://GitHub.com/a", "https://example.com", "https://gist.github.com"];
  assert.deepEqual(matchingItems("history", history, "  GitHub "), [history[0], history[2]]);
  assert.deepEqual(matchingItems("history", history, "   "), history);
  assert.deepEqual(matchingItems("history", undefined, ""), []);
  const downloads = [{ filename: "Report.PDF", url: "https://a.test/r" }, { filename: "x", url: "https://files.test/pdf" }, { filename: "y", url: "z" }];
  assert.deepEqual(matchingItems("downloads", downloads, "pdf"), downloads.slice(0, 2));
  const bookmarks = [{ title: "News", url: "https://n.test" }, { title: "", url: "https://news.test" }, { title: "Mail", url: "m" }];
  assert.deepEqual(matchingItems("bookmarks", bookmarks, "NEWS"), bookmarks.slice(0, 2));
  const highlights = [{ quote_text: "alpha" }, { text: "beta", note: "n" }, { page_title: "Gamma page" }, { url: "https://delta.test" }];
  for (const [q, count] of [["alpha", 1], ["BETA", 1], ["gamma", 1], ["delta", 1], ["a", 4]]) {
    assert.equal(matchingItems("highlights", highlights, q).length, count, q);
  }
});

test("rows are built once per item and kept while the item stays the same", () => {
  let built = 0;
  const rowsOf = keptRows((item) => ({ item, serial: ++built }), (item) => [String(item.title ?? "").toLowerCase()]);
  const first = [{ title: "A", url: "a" }, { title: "B", url: "b" }, { title: "A", url: "a" }];
  const rows = rowsOf(first).map((e) => e.row);
  assert.equal(built, 3, "twin items get a row each");
  assert.notEqual(rows[0], rows[2]);
  assert.deepEqual(rowsOf(first).map((e) => e.row), rows, "the same list again builds nothing");
  assert.equal(built, 3);

  // A refresh answers equal items in new objects; one changed, one gone.
  const next = rowsOf([{ title: "A", url: "a" }, { title: "B", url: "b2" }, { url: "a", title: "A" }]);
  assert.equal(next[0].row, rows[0]);
  assert.equal(next[1].row.item.url, "b2", "a changed item gets a new row, whose handlers see the new item");
  assert.equal(next[2].row.serial, 5, "fields in another order count as another item");
  assert.deepEqual(next[0].texts, ["a"]);
  assert.equal(built, 5);
  assert.deepEqual(rowsOf([]), []);
  assert.equal(rowsOf([{ title: "A", url: "a" }])[0].row.serial, 6, "rows of a list emptied meanwhile are gone");
});

test("a long label keeps its start and its end around an ellipsis", () => {
  const family = "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}";
  const cases = [
    ["", 5, ""],
    ["abcde", 5, "abcde"],
    ["abcdef", 5, "ab…ef"],
    ["abcdefg", 6, "abc…fg"],
    ["abcdef", 1, "…"],
    // Blanks beside the cut would only widen the gap.
    ["ab  cd  ef", 7, "ab…ef"],
    // A letter with its accent and a whole emoji count as one each and are
    // never cut apart.
    ["e\u0301e\u0301e\u0301e\u0301", 4, "e\u0301e\u0301e\u0301e\u0301"],
    ["e\u0301e\u0301e\u0301e\u0301e\u0301", 4, "e\u0301e\u0301…e\u0301"],
    [`${family}${family}x${family}${family}`, 4, `${family}${family}…${family}`],
  ];
  for (const [label, most, shown] of cases) assert.equal(middleEllipsis(label, most), shown, `${label} in ${most}`);
});

test("chips cut long titles and host names in the middle", () => {
  const host = "static-assets.eu-west-3.storage.examplecdn.co.uk";
  assert.equal(bookmarkChipText({ title: "Annual report of the regional water board, 2023 edition" }),
    "★ Annual report…2023 edition");
  assert.equal(bookmarkBarText({ title: "", url: `https://${host}/` }), "★ https://static…plecdn.co.uk/");
  assert.equal(historyChipText(`https://www.${host}/page`), "static-assets.…mplecdn.co.uk");
  assert.equal(historyChipText("https://www.example.com/a/very/long/path/that/is/not/shown"), "example.com");
});

test("chips and lines read as the user expects", () => {
  for (const [address, chip] of [
    ["https://www.example.com/path", "example.com"],
    ["https://news.example.com/", "news.example.com"],
    ["http://www.a.test:8080/", "a.test"],
    ["not an address", "not an address"],
  ]) {
    assert.equal(historyChipText(address), chip, address);
  }
  assert.equal(bookmarkBarText({ title: "", url: "https://a.test/" }), "★ https://a.test/");
  assert.equal(bookmarkChipText({ title: "", url: "https://a.test/" }), "★ ");
  assert.equal(downloadSecondLine({ path: "", url: "https://a.test/f" }), "https://a.test/f");
  assert.equal(downloadSecondLine({ path: "/tmp/f", url: "https://a.test/f" }), "/tmp/f");
  for (const [answer, n] of [[[1, 2], 2], [{ highlights: [1] }, 1], [{}, 0], [null, 0], ["x", 0]]) {
    assert.equal(highlightsOf(answer).length, n);
  }
});

test("the account button shows the display name, else the user name, else signs in", () => {
  for (const [session, label, signedIn] of [
    [null, "Sign in", false],
    [{ user: { username: "" }, theme: "dark" }, "Sign in", false],
    [{ user: { username: "alice", display_name: "" } }, "alice", true],
    [{ user: { username: "alice", display_name: "Alice A." } }, "Alice A.", true],
  ]) {
    const button = accountButton(session, "cloud.test");
    assert.equal(button.label, label);
    assert.equal(button.signedIn, signedIn);
  }
  assert.equal(accountButton({ user: { username: "bob" } }, "cloud.test").title, "Signed in as bob (cloud.test)");
  assert.equal(browserAuthUrl("https://c.test/qr/1?x=2"), "https://c.test/qr/1?x=2&browser_auth=1");
  assert.equal(browserAuthUrl("https://c.test/qr/1"), "https://c.test/qr/1?browser_auth=1");
});

test("poll answers: signed in, ended with the service's text or the fallback, or wait", () => {
  const session = { user: { username: "alice" } };
  for (const [answer, expected] of [
    [{ status: "authenticated", session }, { kind: "signed-in", session }],
    [{ status: "authenticated" }, { kind: "wait" }],
    [{ status: "expired" }, { kind: "ended", message: "Session expired. Close and try again." }],
    [{ status: "rejected", error: "Denied on the phone" }, { kind: "ended", message: "Denied on the phone" }],
    [{ status: "rejected", error: "" }, { kind: "ended", message: "Session rejected. Close and try again." }],
    [{ status: "pending" }, { kind: "wait" }],
    [null, { kind: "wait" }],
  ]) {
    assert.deepEqual(pollOutcome(answer), expected, JSON.stringify(answer));
  }
});

// A clock whose intervals fire only when the test advances it.
function fakeClock() {
  let now = 0;
  const timers = new Map();
  let next = 1;
  return {
    setInterval(fn, ms) {
      timers.set(next, { fn, ms, due: now + ms });
      return next++;
    },
    clearInterval(id) {
      timers.delete(id);
    },
    async advance(ms) {
      const end = now + ms;
      for (;;) {
        const due = [...timers.entries()].filter(([, t]) => t.due <= end).sort((a, b) => a[1].due - b[1].due)[0];
        if (!due) break;
        now = due[1].due;
        due[1].due += due[1].ms;
        due[1].fn();
        await new Promise((r) => setImmediate(r));
      }
      now = end;
      await new Promise((r) => setTimeout(r, 0));
    },
    get count() {
      return timers.size;
    },
  };
}

test("polling ticks every interval from the start, goes on after errors and stops at an outcome", async () => {
  const clock = fakeClock();
  const answers = [() => Promise.reject(new Error("offline")), () => ({ status: "pending" }), () => ({ status: "expired" })];
  const seen = [];
  let polls = 0;
  const poller = startPolling({ clock, poll: () => answers[polls++](), isLive: () => true, on: (o) => seen.push(o) });
  await clock.advance(POLL_INTERVAL_MS - 1);
  assert.equal(polls, 0);
  await clock.advance(1);
  await clock.advance(POLL_INTERVAL_MS * 2);
  assert.deepEqual(seen.map((o) => o.kind), ["error", "wait", "ended"]);
  assert.equal(seen[0].error, "offline");
  assert.equal(poller.running, false);
  await clock.advance(POLL_INTERVAL_MS * 5);
  assert.equal(polls, 3);

  // With a slow service, polls overlap; the first deciding answer wins.
  const slow = [];
  const decided = [];
  startPolling({
    clock,
    poll: () => new Promise((resolve) => slow.push(resolve)),
    isLive: () => true,
    on: (o) => decided.push(o.kind),
  });
  await clock.advance(POLL_INTERVAL_MS * 2);
  assert.equal(slow.length, 2);
  slow[0]({ status: "authenticated", session: { user: { username: "a" } } });
  slow[1]({ status: "authenticated", session: { user: { username: "a" } } });
  await clock.advance(1);
  assert.deepEqual(decided, ["signed-in"]);

  // A flow no longer live stops at its next tick without polling.
  let live = true;
  let more = 0;
  const second = startPolling({ clock, poll: () => (more++, { status: "pending" }), isLive: () => live, on: () => {} });
  await clock.advance(POLL_INTERVAL_MS);
  live = false;
  await clock.advance(POLL_INTERVAL_MS);
  assert.equal(more, 1);
  assert.equal(second.running, false);
  assert.equal(clock.count, 0);
});

test("cards cut quotes by UTF-16 units and draw unknown colours as yellow", () => {
  const emoji = "😀".repeat(65); // 130 units
  for (const [quote, shown] of [
    ["a".repeat(130), "a".repeat(130)],
    ["a".repeat(131), `${"a".repeat(127)}…`],
    [emoji, emoji],
    [`${emoji}b`, `${emoji.slice(0, 127)}…`],
    [undefined, ""],
  ]) {
    assert.equal(cardQuote(quote), shown);
  }
  assert.equal(swatchOf("blue"), "#bae6fd");
  assert.equal(swatchOf("teal"), "#fef08a");
  assert.equal(swatchOf(undefined), "#fef08a");
});

test("the highlights subtitle, permission and summary read the service's answers", () => {
  assert.equal(subtitleText({ user: { username: "alice" }, groups: ["staff", "team"] }, "x"), "alice (staff, team)");
  assert.equal(subtitleText({ groups: [] }, "bob"), "bob");
  assert.equal(subtitleText(null, null), "Signed in");
  assert.equal(permitted({}), true);
  assert.equal(permitted({ allowed: 0 }), true);
  assert.equal(permitted({ allowed: false }), false);
  assert.equal(summaryText({ summary: { summary_markdown: "# A\nb" } }), "# A\nb");
  assert.equal(summaryText({ summary: {} }), null);
  assert.equal(summaryText(null), null);
});

test("the badge and the dialog ask for a web page of a tab that is not private, and for nothing else", () => {
  for (const [tab, address] of [
    [{ url: "https://a.test/p", isPrivate: false }, "https://a.test/p"],
    [{ url: "HTTP://a.test/", isPrivate: false }, "HTTP://a.test/"],
    [{ url: "https://a.test/p", isPrivate: true }, null],
    [{ url: "about:blank", isPrivate: false }, null],
    [{ url: null, isPrivate: false }, null],
    [undefined, null],
  ]) {
    assert.equal(pageHighlightsAddress(tab), address, JSON.stringify(tab));
  }
});

test("the badge shows the count the host told for the tab's web page, and only to a signed-in user", () => {
  const page = { url: "https://a.test/p#part", isPrivate: false };
  for (const [tab, signedIn, count] of [
    [{ ...page, highlightCount: 3 }, true, 3],
    [{ ...page, highlightCount: 3 }, false, 0],
    [page, true, 0],
    [{ ...page, highlightCount: 3, isPrivate: true }, true, 0],
    [{ ...page, highlightCount: 3, url: "about:blank" }, true, 0],
    [undefined, true, 0],
  ]) {
    assert.equal(badgeCount(tab, signedIn), count, JSON.stringify([tab, signedIn]));
  }
});

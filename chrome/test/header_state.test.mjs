import { test } from "node:test";
import assert from "node:assert/strict";
import { connectionText, securityState } from "../address_bar/header_state.js";

test("the security icon and the site popover call only a page of https that loaded secure", () => {
  const page = (url, fields = {}) => ({ isViewingPage: true, url, ...fields });
  const HOME = ["home", "Internal New Tab page"];
  const SECURE = ["lock", "Connection is secure (HTTPS)"];
  const NOT_SECURE = ["warning", "Connection is not secure"];
  const HTTP = ["warning", "Connection is not secure (HTTP)"];
  const cases = [
    ["the new-tab page", { isViewingPage: false, url: "" }, HOME],
    ["an address kept without a page", { isViewingPage: false, url: "https://a.example/" }, HOME],
    ["https", page("https://a.example/"), SECURE],
    ["http", page("http://a.example/"), HTTP],
    ["http on a local server", page("http://127.0.0.1:8631/p.html"), HTTP],
    ["the error page of a refused certificate", page("https://a.example/", { errorPageUrl: "https://a.example/" }),
      NOT_SECURE],
    ["the error page of a plain-http load", page("http://a.example/", { errorPageUrl: "http://a.example/" }), HTTP],
    ["an error page left behind for another address", page("https://b.example/", { errorPageUrl: "https://a.example/" }),
      SECURE],
    ["a mark cleared by the next load", page("https://a.example/", { errorPageUrl: null }), SECURE],
    ["a flagged certificate", page("https://a.example/", { certificateFlaggedAt: "https://a.example/" }), NOT_SECURE],
    ["a flagged page that moved within its document",
      page("https://a.example/other?x#y", { certificateFlaggedAt: "https://a.example/" }), NOT_SECURE],
    ["a flagged page of another port", page("https://a.example:8443/", { certificateFlaggedAt: "https://a.example/" }),
      SECURE],
    ["a flag left behind for another host", page("https://b.example/", { certificateFlaggedAt: "https://a.example/" }),
      SECURE],
    ["a flag cleared by the next page", page("https://a.example/", { certificateFlaggedAt: null }), SECURE],
  ];
  for (const [name, tab, [kind, line]] of cases) {
    assert.equal(securityState(tab).kind, kind, name);
    assert.equal(connectionText(tab), line, name);
  }
  assert.equal(securityState(cases[5][1]).title, "Connection is not secure");
});

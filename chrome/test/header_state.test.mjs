import { test } from "node:test";
import assert from "node:assert/strict";
import { securityState } from "../address_bar/header_state.js";

test("the security icon calls only a page of https that loaded secure", () => {
  const page = (url, fields = {}) => ({ isViewingPage: true, url, ...fields });
  const cases = [
    ["the new-tab page", { isViewingPage: false, url: "" }, "home"],
    ["an address kept without a page", { isViewingPage: false, url: "https://a.example/" }, "home"],
    ["https", page("https://a.example/"), "lock"],
    ["http", page("http://a.example/"), "warning"],
    ["the error page of a refused certificate", page("https://a.example/", { errorPageUrl: "https://a.example/" }),
      "warning"],
    ["an error page left behind for another address", page("https://b.example/", { errorPageUrl: "https://a.example/" }),
      "lock"],
    ["a mark cleared by the next load", page("https://a.example/", { errorPageUrl: null }), "lock"],
  ];
  for (const [name, tab, kind] of cases) assert.equal(securityState(tab).kind, kind, name);
  assert.equal(securityState(cases[4][1]).title, "Connection is not secure");
});

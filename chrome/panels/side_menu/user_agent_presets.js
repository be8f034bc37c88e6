// The user-agent presets offered in the dialog and the badge that names the
// one in use. The first preset's text is the host's own default, so "none
// saved" and "orvi saved" look alike to pages.
export const USER_AGENT_PRESETS = [
  {
    key: "orvi",
    label: "Orvi Browser",
    text: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) RedeVazezir/0.1.0 Safari/605.1.15",
  },
  {
    key: "safari",
    label: "Safari",
    text: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15",
  },
  {
    key: "chrome",
    label: "Chrome",
    text: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36",
  },
  {
    key: "firefox",
    label: "Firefox",
    text: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:133.0) Gecko/20100101 Firefox/133.0",
  },
  {
    key: "iphone",
    label: "iPhone",
    text: "Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Mobile/15E148 Safari/604.1",
  },
];

export const DEFAULT_USER_AGENT = USER_AGENT_PRESETS[0].text;

// The text of the preset `key`; an unknown key gives the default.
export function presetText(key) {
  return (USER_AGENT_PRESETS.find((p) => p.key === key) || USER_AGENT_PRESETS[0]).text;
}

// The badge's label and tooltip for the saved user agent (none or empty
// meaning the default).
export function userAgentBadge(saved) {
  const active = typeof saved === "string" && saved ? saved : DEFAULT_USER_AGENT;
  const preset = USER_AGENT_PRESETS.find((p) => p.text === active);
  return { label: preset ? preset.key.toUpperCase() : "CUSTOM", title: `User-Agent: ${active}` };
}

#include "browser/site_cache/css_imports.h"

#include <algorithm>
#include <set>
#include <utility>

#include "browser/site_cache/css_addresses.h"
#include "browser/site_cache/css_tokens.h"
#include "common/text.h"

namespace orvi {
namespace {

using css::Piece;

bool is_blank_char(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Where the statement that goes on at `at` ends: at its ";" (outside
// parentheses), or the end of the text. None when a brace comes first: that
// is a rule with a block, and no brace may reach the conditions copied out.
std::optional<std::size_t> statement_end(std::string_view css, std::size_t at) {
  std::size_t depth = 0;
  for (std::size_t i = at; i < css.size();) {
    const Piece piece = css::next_piece(css, i);
    if (piece.kind == Piece::Kind::other) {
      const char c = css[i];
      if (c == '{' || c == '}') return std::nullopt;
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
      if (c == ';' && depth == 0) return i;
    }
    i = piece.end;
  }
  return css.size();
}

// The text inside the parentheses that open at `open`.
std::string_view inside_parens(std::string_view text, std::size_t open, std::size_t end) {
  const std::size_t close = end > open + 1 && text[end - 1] == ')' ? end - 1 : end;
  return trim(text.substr(open + 1, close - open - 1));
}

// layer, layer(name), supports(...) and the media query list, in that order.
void read_conditions(std::string_view text, CssImport& rule) {
  std::size_t at = css::skip_blank(text, 0);
  if (css::name_at(text, at, "layer")) {
    const std::size_t after = at + 5;
    if (after < text.size() && text[after] == '(') {
      const std::size_t end = css::matching_paren_end(text, after);
      rule.layer = std::string(inside_parens(text, after, end));
      at = end;
    } else {
      rule.layer = std::string();
      at = after;
    }
    at = css::skip_blank(text, at);
  }
  if (css::name_at(text, at, "supports") && at + 8 < text.size() && text[at + 8] == '(') {
    const std::size_t end = css::matching_paren_end(text, at + 8);
    rule.supports = std::string(inside_parens(text, at + 8, end));
    at = css::skip_blank(text, end);
  }
  rule.media = std::string(trim(text.substr(at)));
}

// The @import rule whose "@" is at `at`; none when it is malformed.
std::optional<CssImport> import_rule(std::string_view css, std::size_t at) {
  CssImport rule;
  rule.begin = at;
  std::size_t after = css::skip_blank(css, at + 7);
  if (after >= css.size()) return std::nullopt;
  const Piece named = css::next_piece(css, after);
  if (named.kind == Piece::Kind::string) {
    rule.address = css::string_value(css, after);
  } else if (named.kind == Piece::Kind::url && named.url.address) {
    rule.address = *named.url.address;
  } else {
    return std::nullopt;
  }
  const auto end = statement_end(css, named.end);
  if (!end) return std::nullopt;
  read_conditions(css.substr(named.end, *end - named.end), rule);
  rule.end = std::min(*end + 1, css.size());
  return rule;
}

// At a sheet's start: @charset and @layer statements may stand before its
// imports, and so may the comment markers "<!--" and "-->".
std::optional<std::size_t> allowed_before_imports(std::string_view css, std::size_t at) {
  if (css.compare(at, 4, "<!--") == 0) return at + 4;
  if (css.compare(at, 3, "-->") == 0) return at + 3;
  if (css[at] != '@' || (!css::name_at(css, at + 1, "charset") && !css::name_at(css, at + 1, "layer"))) {
    return std::nullopt;
  }
  const auto end = statement_end(css, at);
  if (!end) return std::nullopt;
  return *end + 1;
}

// Closes what an imported sheet left open (a comment, a url(, brackets), so
// that it cannot swallow what follows it where it is written in.
std::string sealed(std::string text) {
  std::string closers;
  std::string tail = "\n";
  for (std::size_t i = 0; i < text.size();) {
    const Piece piece = css::next_piece(text, i);
    if (piece.kind == Piece::Kind::comment && text.find("*/", i + 2) == std::string::npos) tail = "*/\n";
    if (piece.kind == Piece::Kind::url && piece.end == text.size() && text.back() != ')') tail = ")\n";
    if (piece.kind == Piece::Kind::other) {
      const char c = text[i];
      if (c == '{') closers.push_back('}');
      if (c == '(') closers.push_back(')');
      if (c == '[') closers.push_back(']');
      if (!closers.empty() && c == closers.back() && (c == '}' || c == ')' || c == ']')) closers.pop_back();
    }
    i = piece.end;
  }
  text += tail;
  text.append(closers.rbegin(), closers.rend());
  return text;
}

std::string block(std::string_view prelude, const std::string& body) {
  return std::string(prelude) + " {\n" + body + "}\n";
}

// An imported sheet under its rule's conditions.
std::string under_conditions(const CssImport& rule, std::string text) {
  text = sealed(std::move(text));
  if (rule.layer) text = block(rule.layer->empty() ? "@layer" : "@layer " + *rule.layer, text);
  if (!rule.supports.empty()) text = block("@supports (" + rule.supports + ")", text);
  if (!rule.media.empty()) text = block("@media " + rule.media, text);
  return text;
}

std::optional<Url> web_url(const Url& base, std::string_view reference) {
  auto url = join_url(base, reference);
  if (!url || !is_web_scheme(url->scheme)) return std::nullopt;
  return std::move(*url);
}

class ImportInliner {
 public:
  ImportInliner(const ImportFetch& fetch, std::size_t& requests_left, std::optional<std::string> origin)
      : fetch_(fetch), requests_left_(requests_left), origin_(std::move(origin)) {}

  void not_again(const std::string& address) { imported_.insert(address); }

  std::string sheet(std::string_view css, const Url& base, ImportsAt where) {
    const std::vector<CssImport> rules = find_css_imports(css, where);
    const std::vector<std::optional<std::string>> wanted = addresses_to_fetch(rules, base);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < rules.size(); ++k) {
      const CssImport& rule = rules[k];
      out += absolute_css_urls(css.substr(copied, rule.begin - copied), base);
      copied = rule.end;
      std::optional<ImportedSheet> imported;
      if (wanted[k]) imported = fetch_.get(*wanted[k]);
      if (imported && own(imported->address)) {
        out += under_conditions(rule, sheet(imported->text, imported->address, ImportsAt::sheet_start));
      } else {
        out += absolute_css_urls(css.substr(rule.begin, rule.end - rule.begin), base);
      }
    }
    out += absolute_css_urls(css.substr(copied), base);
    return out;
  }

 private:
  // Whether a sheet at `address` is of the origin the written text is given
  // back to, as its own.
  bool own(const Url& address) const { return origin_ && url_origin(address) == origin_; }

  // For each rule, the address to ask for: none when it is of another origin,
  // was imported before or no request is left. The ones taken are sent ahead
  // together.
  std::vector<std::optional<std::string>> addresses_to_fetch(const std::vector<CssImport>& rules, const Url& base) {
    std::vector<std::optional<std::string>> wanted(rules.size());
    std::vector<std::string> ahead;
    for (std::size_t k = 0; k < rules.size() && requests_left_ > 0; ++k) {
      auto url = web_url(base, rules[k].address);
      if (!url || !own(*url) || !imported_.insert(url->href).second) continue;
      --requests_left_;
      ahead.push_back(url->href);
      wanted[k] = std::move(url->href);
    }
    if (!ahead.empty() && fetch_.ahead) fetch_.ahead(ahead);
    return wanted;
  }

  const ImportFetch& fetch_;
  std::size_t& requests_left_;
  const std::optional<std::string> origin_;
  std::set<std::string, std::less<>> imported_;
};

}  // namespace

std::vector<CssImport> find_css_imports(std::string_view css, ImportsAt where) {
  std::vector<CssImport> rules;
  const bool at_start_only = where == ImportsAt::sheet_start;
  std::size_t depth = 0;
  for (std::size_t i = 0; i < css.size();) {
    const Piece piece = css::next_piece(css, i);
    const char c = css[i];
    if (piece.kind == Piece::Kind::comment || (piece.kind == Piece::Kind::other && is_blank_char(c))) {
      i = piece.end;
      continue;
    }
    if (depth == 0 && c == '@' && css::name_at(css, i + 1, "import")) {
      if (auto rule = import_rule(css, i)) {
        i = rule->end;
        rules.push_back(std::move(*rule));
        continue;
      }
      // A malformed rule counts for nothing, and the imports after it still
      // count.
      if (const auto end = statement_end(css, i)) {
        i = *end + 1;
        continue;
      }
    }
    if (at_start_only) {
      const auto next = allowed_before_imports(css, i);
      if (!next) break;
      i = *next;
      continue;
    }
    if (piece.kind == Piece::Kind::other && c == '{') ++depth;
    if (piece.kind == Piece::Kind::other && c == '}' && depth > 0) --depth;
    i = piece.end;
  }
  return rules;
}

std::string inline_css_imports(std::string_view css, const Url& base, const std::optional<std::string>& sheet_address,
                               ImportsAt where, const ImportFetch& fetch, std::size_t& requests_left) {
  ImportInliner inliner(fetch, requests_left, url_origin(base));
  if (sheet_address) inliner.not_again(*sheet_address);
  return inliner.sheet(css, base, where);
}

}  // namespace orvi

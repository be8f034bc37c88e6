/*
 * Walks a style sheet token by token and rewrites relative references as absolute ones, copying
 * the rest unchanged. Working on whole tokens keeps text inside comments and strings from being
 * taken for a reference. The scan finds the stretches, resolved_css_reference decides whether each
 * changes, and Rewriter assembles the output.
 */
#include "browser/site_cache/css_addresses.h"

#include <glib.h>

#include "browser/site_cache/css_tokens.h"
#include "common/text.h"

namespace orvi {
namespace {

// "scheme:" at the start: the reference names its own address.
bool has_scheme(std::string_view reference) {
  // "data:x" has a scheme; "a/b:c" has none, as the slash comes before the colon, nor has
  // "//host/x", which starts with no letter.
  if (reference.empty() || !g_ascii_isalpha(reference.front())) return false;
  for (const char c : reference.substr(1)) {
    if (c == ':') return true;
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// Copies the CSS text through, with some stretches of it written anew.
class Rewriter {
 public:
  explicit Rewriter(std::string_view css) : css_(css) { out_.reserve(css.size()); }

  // Offsets refer to the input, not the output, and calls must come in ascending order without
  // overlap, since the text from copied_ to begin is copied first.
  void replace(std::size_t begin, std::size_t end, std::string_view text) {
    out_.append(css_.substr(copied_, begin - copied_));
    out_.append(text);
    copied_ = end;
  }

  std::string finish() && {
    out_.append(css_.substr(copied_));
    return std::move(out_);
  }

 private:
  std::string_view css_;
  std::string out_;
  std::size_t copied_ = 0;
};

}  // namespace

std::optional<std::string> resolved_css_reference(const Url& base, std::string_view reference) {
  reference = trim(reference);
  if (reference.empty() || reference.front() == '#' || has_scheme(reference)) return std::nullopt;
  auto url = join_url(base, reference);
  if (!url || !is_web_scheme(url->scheme)) return std::nullopt;
  return std::move(url->href);
}

std::string absolute_css_urls(std::string_view css, const Url& base) {
  Rewriter rewriter(css);
  for (std::size_t i = 0; i < css.size();) {
    const css::Piece piece = css::next_piece(css, i);
    if (piece.kind == css::Piece::Kind::url && piece.url.address) {
      if (auto address = resolved_css_reference(base, *piece.url.address)) {
        rewriter.replace(i, piece.end, "url(" + css::quoted(*address) + ")");
      }
    } else if (css[i] == '@' && css::name_at(css, i + 1, "import")) {
      // An @import may name its sheet with a plain string instead of url().
      const std::size_t named = css::skip_blank(css, i + 7);
      if (named < css.size() && css::next_piece(css, named).kind == css::Piece::Kind::string) {
        if (auto address = resolved_css_reference(base, css::string_value(css, named))) {
          rewriter.replace(named, css::string_end(css, named), css::quoted(*address));
        }
      }
      // Resumes at the name, not after it: a url() there is rewritten by the first branch on the
      // next turn, while a string is stepped over as an ordinary piece and so is not written
      // twice.
      i = named;
      continue;
    }
    i = piece.end;
  }
  return std::move(rewriter).finish();
}

}  // namespace orvi

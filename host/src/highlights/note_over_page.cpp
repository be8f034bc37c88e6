/*
 * Turns the highlighter's note messages into calls on the shell's field over the page, and the
 * field's end into a script for the highlighter. A message's query is decoded once and its action
 * picks the path: open checks the id, kind and place before it builds a PageNote, while place,
 * save and close act on whatever field the web view has. The end comes back later through the
 * note's on_end, which carries the id the highlighter gave. No state is kept here between
 * messages.
 */
#include "highlights/note_over_page.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "app/app.h"
#include "browser/hooks.h"
#include "common/form_query.h"
#include "common/js_literal.h"
#include "common/url.h"

namespace orvi {
namespace {

using shell::PageNote;

// The page names its field by what it is for, never by its texts: those are
// the browser's.
std::optional<std::string> placeholder_for(const std::string& field) {
  if (field == "selection") return "Add a note...";
  if (field == "mark") return "Note...";
  return std::nullopt;
}

// The highlighter's ids: "note-", its clock and a count.
bool is_field_id(const std::string& id) {
  // The id comes from a message and is later handed back inside a script, so its length and
  // characters are limited.
  constexpr std::size_t LONGEST = 64;
  if (id.empty() || id.size() > LONGEST) return false;
  for (const char c : id) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
  }
  return true;
}

// A coordinate of the viewport, in CSS pixels, as getBoundingClientRect
// gives it.
std::optional<double> coordinate(const QueryPairs& pairs, std::string_view name) {
  // An absent, empty or partly numeric value gives no coordinate: "12px" stops the parse at the p,
  // before the end of the text. from_chars also reads "inf" and "nan", which is why the value must
  // be finite, and 1e7 parses but lies beyond FARTHEST.
  const auto text = last_value(pairs, name);
  if (!text || text->empty()) return std::nullopt;
  double value = 0;
  const auto [end, failed] = std::from_chars(text->data(), text->data() + text->size(), value);
  constexpr double FARTHEST = 1e6;
  if (failed != std::errc() || end != text->data() + text->size() || !std::isfinite(value) ||
      std::abs(value) > FARTHEST) {
    return std::nullopt;
  }
  return value;
}

std::optional<shell::Rect> place_of(const QueryPairs& pairs) {
  const auto left = coordinate(pairs, "left");
  const auto top = coordinate(pairs, "top");
  const auto width = coordinate(pairs, "width");
  const auto height = coordinate(pairs, "height");
  // Left and top may be negative, for a panel partly outside the viewport; a size may be zero but
  // not negative.
  if (!left || !top || !width || !height || *width < 0 || *height < 0) return std::nullopt;
  return shell::Rect{*left, *top, *width, *height};
}

// The answer goes to the highlighter's world of the page that asked, which
// is still there: the shell tells nothing once the page has gone.
void tell_highlighter(App& app, const std::string& label, const std::string& id, PageNote::End how,
                      const std::string& text) {
  (void)app.shell.evaluate_script_in_world(label, HIGHLIGHTS_WORLD, note_ended_script(id, how, text));
}

void open_note(App& app, const std::string& label, const QueryPairs& pairs) {
  const auto id = last_value(pairs, "id").value_or("");
  const auto placeholder = placeholder_for(last_value(pairs, "field").value_or(""));
  const auto place = place_of(pairs);
  // Dropped without an answer, even when the id is good and only the field or the place is not.
  if (!is_field_id(id) || !placeholder || !place) return;
  PageNote note;
  note.text = last_value(pairs, "text").value_or("");
  note.placeholder = *placeholder;
  note.place = *place;
  // Runs after this function has returned, so label and id are captured by copy; app is held by
  // reference and must outlive the note.
  note.on_end = [&app, label, id](PageNote::End how, const std::string& text) {
    tell_highlighter(app, label, id, how, text);
  };
  if (!app.shell.open_note_over_page(label, std::move(note))) {
    tell_highlighter(app, label, id, PageNote::End::Closed, {});
  }
}

}  // namespace

void handle_note_message(App& app, const std::string& label, const std::string& url) {
  const auto address = parse_url(url);
  if (!address) return;
  const QueryPairs pairs = decode_form_query(address->query.value_or(""));
  const auto action = last_value(pairs, "action").value_or("");
  if (action == "open") {
    open_note(app, label, pairs);
  } else if (action == "place") {
    // A move without a full, valid place leaves the field where it was.
    if (const auto place = place_of(pairs)) (void)app.shell.place_note_over_page(label, *place);
  } else if (action == "save" || action == "close") {
    (void)app.shell.end_note_over_page(label, action == "save");
  }
}

std::string note_ended_script(std::string_view id, PageNote::End how, const std::string& text) {
  // Three outcomes the highlighter can tell apart: a string when saved, false for Escape, null
  // otherwise. A note saved empty is "" and so differs from both others.
  Json outcome = nullptr;
  if (how == PageNote::End::Saved) outcome = text;
  if (how == PageNote::End::Escaped) outcome = false;
  return "window.__orviHighlightsNoteEnded && window.__orviHighlightsNoteEnded(" + js_literal(std::string(id)) + ", " +
         js_literal(outcome) + ");";
}

}  // namespace orvi

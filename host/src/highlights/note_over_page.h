#pragma once

// The highlighter's notes are typed into a field of the browser's own laid
// over the page (Shell::open_note_over_page), never into the page's
// document: the page's key handlers see every key typed there, and some take
// keys from it ("/" and "s" jumping to a site's search box). The highlighter
// asks for the field with redevazezir://hl-note messages on its world's
// channel:
//   action=open&id=ID&field=selection|mark&text=NOTE&left=&top=&width=&height=
//     the user clicked to write a note (in the selection toolbar or in a
//     mark's popover), which the field starts with, over the panel's own
//     field at that place of the viewport;
//   action=place&left=&top=&width=&height=   the panel's field moved;
//   action=save    the user clicked the panel's button that saves the note;
//   action=close   the panel went.
// The highlighter hears how the field ended through note_ended_script, in its
// world alone: with the text only once the user saved it.

#include <string>
#include <string_view>

#include "shell/shell.h"

namespace orvi {

struct App;

// One redevazezir://hl-note address, whole, from the highlighter's world of
// the non-private tab web view `label`. Anything malformed is dropped; an
// open that the shell refuses (no click of the user's) is told as closed.
void handle_note_message(App& app, const std::string& label, const std::string& url);

// Hands the highlighter how its field `id` ended: the saved text, false when
// the user left it with Escape, null when it went otherwise.
std::string note_ended_script(std::string_view id, shell::PageNote::End how, const std::string& text);

}  // namespace orvi

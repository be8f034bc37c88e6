#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace orvi {

// HIGHLIGHTS_INIT_SCRIPT: the highlighter's loader, which the browser runs in
// a document when its page needs it (loader_on_demand.h), with
// `cloud_base_url`, the cloud service's address the application was given,
// put in as a JSON string.
std::string highlights_init_script(std::string_view cloud_base_url);

// The rest of the highlighter with its style sheet, which the loader asks for
// when its page first needs it. Built once, on first use from any thread.
const std::string& highlighter_script();

// Puts `values` (placeholder, text) into `script`, each text as a JSON string
// literal, at every occurrence of its placeholder; a text that cannot be
// written as JSON becomes the empty string literal.
std::string fill_placeholders(std::string script,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace orvi

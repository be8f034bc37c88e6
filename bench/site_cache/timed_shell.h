/*
 * Stands between the browser and the GTK shell so that a benchmark can see what page loads cost
 * the main thread. Calls made through the Shell interface arrive here; post_to_main and the two
 * ways of evaluating a script also update the public figures, and the other calls are handed on
 * unchanged. The figures only grow, so whoever measures sets them back to zero before each load
 * and reads them after it. Calls made on the GTK shell directly, or by it on itself, leave no
 * trace in the figures.
 */
#pragma once

#include <chrono>
#include <string>

#include "shell/gtk/gtk_shell.h"

namespace orvi::bench {

// The processor time the calling thread has used, in milliseconds.
double thread_cpu_ms();

// The GTK shell, timing what the browser makes the main thread do for it:
// each piece of work posted to the main loop, and each script handed to a
// tab page.
class TimedShell final : public shell::Shell {
 public:
  // Keeps only a reference, so the GTK shell must outlive this object; and this object must
  // outlive the work it has posted, which writes its figures here when it runs.
  explicit TimedShell(shell::gtk::GtkShell& inner) : inner_(inner) {}

  // The longest piece of posted work since the last reset, in milliseconds:
  // the main thread's processor time, which other processes of a busy
  // machine do not stretch, and the time on the clock.
  double longest_posted_cpu_ms = 0;
  // A maximum, not a sum: pieces of 3, 9 and 5 ms leave 9 here, not 17.
  double longest_posted_wall_ms = 0;
  // Scripts handed to tab pages since the last reset, in their own world or
  // in the site cache's.
  int scripts_evaluated = 0;

  // The figures change when the work runs, not when it is posted, so work still queued at a reset
  // counts towards the next measurement.
  void post_to_main(std::function<void()> work) override;
  // The count says that a script was handed over, not that it has run; a caller who needs the
  // latter must ask the page afterwards.
  Status evaluate_script(std::string_view label, std::string_view script) override;

  Status create_window(const shell::WindowOptions& options) override { return inner_.create_window(options); }
  bool has_window(std::string_view label) const override { return inner_.has_window(label); }
  Result<double> scale_factor(std::string_view window) const override { return inner_.scale_factor(window); }
  Result<shell::PhysicalSize> inner_size(std::string_view window) const override { return inner_.inner_size(window); }
  Status set_title(std::string_view window, std::string_view title) override { return inner_.set_title(window, title); }
  Status add_chrome_view(std::string_view window, std::string_view label, std::string_view asset_path,
                         const shell::Rect& bounds, const Json& page_config) override {
    return inner_.add_chrome_view(window, label, asset_path, bounds, page_config);
  }
  std::vector<std::string> webview_labels() const override { return inner_.webview_labels(); }
  bool has_webview(std::string_view label) const override { return inner_.has_webview(label); }
  Status add_tab_view(std::string_view window, shell::TabViewOptions options) override {
    return inner_.add_tab_view(window, std::move(options));
  }
  Status set_bounds(std::string_view label, const shell::Rect& bounds) override {
    return inner_.set_bounds(label, bounds);
  }
  Status set_visible(std::string_view label, bool visible) override { return inner_.set_visible(label, visible); }
  // Not timed here: the cost of the call itself falls into the caller's own measurement of the
  // load.
  Status load_url(std::string_view label, std::string_view url) override { return inner_.load_url(label, url); }
  Result<std::string> current_url(std::string_view label) const override { return inner_.current_url(label); }
  // Counts only scripts for REAPPLY_WORLD, so a script for another world does not bring a waiting
  // benchmark closer to its expected number.
  Status evaluate_script_in_world(std::string_view label, std::string_view world, std::string_view script) override;
  // Scripts registered this way are not added to scripts_evaluated, so a benchmark that waits for
  // 20 handed-over scripts is not released early by them.
  void set_site_scripts(std::string_view world, const std::vector<shell::SiteScript>& site_scripts) override {
    inner_.set_site_scripts(world, site_scripts);
  }
  Status close_webview(std::string_view label) override { return inner_.close_webview(label); }
  Status set_cookie(std::string_view label, const shell::Cookie& cookie) override {
    return inner_.set_cookie(label, cookie);
  }
  Status reload(std::string_view label) override { return inner_.reload(label); }
  Status set_zoom(std::string_view label, double factor) override { return inner_.set_zoom(label, factor); }
  Status print(std::string_view label) override { return inner_.print(label); }
  Status toggle_inspector(std::string_view label) override { return inner_.toggle_inspector(label); }
  Status focus(std::string_view label) override { return inner_.focus(label); }
  Status ask_over_page(std::string_view label, shell::PageQuestion question) override {
    return inner_.ask_over_page(label, std::move(question));
  }
  Status open_note_over_page(std::string_view label, shell::PageNote note) override {
    return inner_.open_note_over_page(label, std::move(note));
  }
  Status place_note_over_page(std::string_view label, const shell::Rect& place) override {
    return inner_.place_note_over_page(label, place);
  }
  Status end_note_over_page(std::string_view label, bool save) override {
    return inner_.end_note_over_page(label, save);
  }
  // The callback goes to the inner shell as it is: unlike posted work, it gets no timer of its
  // own.
  void get_cookies(std::string_view label, std::string_view url,
                   std::function<void(Result<std::vector<shell::Cookie>>)> done) override {
    inner_.get_cookies(label, url, std::move(done));
  }
  Result<const void*> cookie_store(std::string_view label) const override { return inner_.cookie_store(label); }
  void delete_cookie(std::string_view label, const shell::Cookie& cookie, std::function<void(Status)> done) override {
    inner_.delete_cookie(label, cookie, std::move(done));
  }
  void delete_tab_cookie(const shell::Cookie& cookie, std::function<void(Status)> done) override {
    inner_.delete_tab_cookie(cookie, std::move(done));
  }
  void clear_site_data(std::string_view label, std::string_view host, std::function<void(Status)> done) override {
    inner_.clear_site_data(label, host, std::move(done));
  }
  void clear_tab_data(std::function<void()> done) override { inner_.clear_tab_data(std::move(done)); }
  bool is_data_dir_in_use(const std::filesystem::path& dir) const override { return inner_.is_data_dir_in_use(dir); }
  Status set_application_menu(const std::vector<shell::Submenu>& menu,
                              std::function<void(const std::string& id)> on_item) override {
    return inner_.set_application_menu(menu, std::move(on_item));
  }
  Status emit_to_ui(std::string_view event, const Json& payload) override { return inner_.emit_to_ui(event, payload); }

 private:
  shell::gtk::GtkShell& inner_;
};

}  // namespace orvi::bench

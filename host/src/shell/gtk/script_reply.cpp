/*
 * Wraps a WebKit script message reply in a copyable function. Its copies share one PendingReply,
 * so an answer through one of them uses up the reply for the others, and the references to
 * WebKit's objects are dropped with the last copy.
 */
#include "shell/gtk/script_reply.h"

#include <thread>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

using ReplyPtr = CPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

struct PendingReply {
  ReplyPtr reply;
  GRef<JSCContext> context;
  std::thread::id thread;  // the main thread, where it was made
  bool answered = false;

  void answer(const Result<Json>& result) {
    if (answered) return;
    // Set before anything is sent: a failed result, or one that cannot be encoded, also counts as
    // the one answer.
    answered = true;
    if (!result) {
      webkit_script_message_reply_return_error_message(reply.get(), result.error().c_str());
      return;
    }
    std::string text;
    try {
      // Throws on a string that is not valid UTF-8; the page then gets the exception's text as its
      // error.
      text = result->dump();
    } catch (const Json::exception& e) {
      webkit_script_message_reply_return_error_message(reply.get(), e.what());
      return;
    }
    auto value = GRef<JSCValue>::adopt(jsc_value_new_from_json(context.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply.get(), value.get());
  }
};

}  // namespace

std::function<void(Result<Json>)> make_script_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>();
  pending->reply = ReplyPtr(webkit_script_message_reply_ref(reply));
  pending->context = GRef<JSCContext>::retain(context);
  pending->thread = std::this_thread::get_id();
  return [pending](Result<Json> result) {
    // WebKit's objects belong to the main thread: whoever answers from a
    // worker must post the answer there first.
    g_assert(std::this_thread::get_id() == pending->thread);
    pending->answer(result);
  };
}

}  // namespace orvi::shell::gtk

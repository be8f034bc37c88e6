#include "shell/gtk/script_reply.h"

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

using ReplyPtr = CPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

struct PendingReply {
  ReplyPtr reply;
  GRef<JSCContext> context;
  bool answered = false;

  void answer(const Result<Json>& result) {
    if (answered) return;
    answered = true;
    if (!result) {
      webkit_script_message_reply_return_error_message(reply.get(), result.error().c_str());
      return;
    }
    std::string text;
    try {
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

std::function<void(Result<Json>)> make_script_reply(WebKitScriptMessageReply* reply, JSCContext* context,
                                                    std::shared_ptr<MainQueue> main) {
  auto pending = std::make_unique<PendingReply>();
  pending->reply = ReplyPtr(webkit_script_message_reply_ref(reply));
  pending->context = GRef<JSCContext>::retain(context);
  // Copies of the function may end on a worker thread: the last one hands the
  // WebKit objects back to the main thread.
  std::shared_ptr<PendingReply> shared(pending.release(), [main](PendingReply* last) {
    std::unique_ptr<PendingReply> owned(last);
    if (main->on_main_thread()) return;
    main->post([owned = std::shared_ptr<PendingReply>(std::move(owned))] {});
  });
  return [shared, main](Result<Json> result) {
    if (main->on_main_thread()) {
      shared->answer(result);
      return;
    }
    main->post([shared, result = std::move(result)] { shared->answer(result); });
  };
}

}  // namespace orvi::shell::gtk

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GVariant GVariant;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace orvi::test {

// A D-Bus service that a test owns on the private session bus: one object
// with one interface, answering each method from a table of canned replies
// and recording every call. It serves from a thread of its own, so the code
// under test may call it synchronously from the test's thread. The name is
// owned from construction to destruction.
class FakeDbusService {
 public:
  struct Call {
    std::string method;
    std::shared_ptr<GVariant> parameters;
  };
  // Builds the reply to a call (a floating tuple; may be nullptr for "()").
  using Reply = std::function<GVariant*()>;

  FakeDbusService(std::string bus_name, std::string object_path, std::string introspection_xml,
                  std::map<std::string, Reply> replies);
  ~FakeDbusService();
  FakeDbusService(const FakeDbusService&) = delete;
  FakeDbusService& operator=(const FakeDbusService&) = delete;

  std::vector<Call> calls(const std::string& method) const;

  // Called on the serving thread for each method call (a GDBusMethodInvocation).
  void answer(const std::string& method, GVariant* parameters, void* invocation);

 private:
  void serve(std::function<void(bool)> ready);

  std::string bus_name_;
  std::string object_path_;
  std::string xml_;
  std::map<std::string, Reply> replies_;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  GMainContext* context_ = nullptr;  // owned by the serving thread
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace orvi::test

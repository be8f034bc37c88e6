#pragma once

#include "auth/session_file.h"
#include "fixtures/fake_cloud.h"
#include "support/fake_app.h"

namespace orvi::test {

// The fake application with its cloud base URL pointed at a fake cloud
// service on 127.0.0.1, whose routes the test scripts.
class CloudApp : public FakeApp {
 public:
  CloudApp() { app().cloud_base_url = cloud.base_url(); }

  // Signs "alice" in with the fake service.
  Status sign_in() {
    StoredAuthSession session;
    session.server_url = cloud.base_url();
    session.user.username = "alice";
    session.access_token = "t0k3n";
    return save_session(app(), session);
  }

  FakeCloud cloud;
};

}  // namespace orvi::test

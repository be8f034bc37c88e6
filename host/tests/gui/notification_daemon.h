#pragma once

#include <memory>
#include <string>

#include "fake_dbus_service.h"

typedef struct _GVariant GVariant;

namespace orvi::test {

// A desktop notification service on the test process's own session bus that
// notes every notification sent to it and shows none.
std::unique_ptr<FakeDbusService> notification_daemon();

// The text at `index` of a call's parameters: of a notification, 0 is the
// application's name, 3 the summary and 4 the body.
std::string child_text(GVariant* tuple, unsigned long index);

}  // namespace orvi::test

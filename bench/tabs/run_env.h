#pragma once

#include "fixtures/page_server.h"

namespace orvi::bench {

// Two small pages, "/page" and "/other", served from 127.0.0.1 on a free port
// while this object lives.
class LocalPages : public test::PageServer {
 public:
  LocalPages();
};

}  // namespace orvi::bench

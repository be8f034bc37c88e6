#include "app/run.h"

#include <cstdlib>

namespace orvi {

void run() { std::exit(0); }

}  // namespace orvi

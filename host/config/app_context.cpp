#include "config/app_context.h"

#include "config/build_config.h"

namespace orvi {

Result<AppContext> assemble_context() {
  AppContext context;
  context.config =
      AppConfig{PRODUCT_NAME,
                build::VERSION,
                BUNDLE_IDENTIFIER,
                {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"}};
  return context;
}

}  // namespace orvi

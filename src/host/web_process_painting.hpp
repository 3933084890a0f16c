#pragma once

#include <webkit2/webkit2.h>

namespace app_lib::host {

// Has the web processes paint on the processor where the machine's GL is
// software (no GPU, a virtual machine): there WebKit's default painting through
// GL costs more and has crashed the page. Must run before the first web view
// starts its processes, which take this process's environment. A choice
// already set in the environment is kept.
void choose_web_process_painting();

// Where the machine's GL is software, has the view paint without WebKit's GL
// compositor. Elsewhere WebKit's default stands.
void choose_view_compositing(WebKitSettings* settings);

}  // namespace app_lib::host

#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace app_lib::host {

class App;

// Reserved path of the local origin that carries calls: POST
// /__velmora_ipc__/<percent-encoded name> with the JSON arguments as body.
inline constexpr std::string_view ipc_path = "/__velmora_ipc__/";

// Injected at document start into our own pages: defines
// window.__VELMORA_IPC__.invoke(name, args), and hands links that want a
// new browsing context for a remote address to the link-opening service.
std::string_view bridge_script();

// Answers one call request: the caller's window and origin are checked, the
// program's commands go to the command handler, "plugin:" names through the
// permission set to the services.
void handle_call(App& app, WebKitURISchemeRequest* request);

}  // namespace app_lib::host

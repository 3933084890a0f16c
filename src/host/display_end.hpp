#pragma once

#include <functional>

namespace app_lib::host {

// When the display server ends on its own, or with the session at a logout or
// a shutdown (often at the same instant as SIGTERM), the window system's
// library ends the process at once, dropping every call the command runner
// still holds. While this lives, the display's end runs `finish` first (which
// runs what is queued) and then ends the process with exit code 1, as the
// window system's library would. Only the X11 display is watched: it is the
// one whose end the library reports.
class DisplayEnd {
public:
    explicit DisplayEnd(std::function<void()> finish);
    DisplayEnd(const DisplayEnd&) = delete;
    DisplayEnd& operator=(const DisplayEnd&) = delete;
    ~DisplayEnd();
};

}  // namespace app_lib::host

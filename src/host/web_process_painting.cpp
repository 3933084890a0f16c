#include "host/web_process_painting.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <glib.h>

#include <array>
#include <cstring>
#include <string_view>

namespace app_lib::host {
namespace {

// WebKitGTK 2.50.6 paints a page's tiles with Skia through GL by default. On a
// machine whose GL is Mesa's software rasteriser that path cost more than
// painting on the processor in the interface benchmark (bench/README.md,
// `--painting gl` against `cpu`), and its threads (SkiaGPUWorker,
// ThreadedCompositor) ended the web process in swrast_dri.so, losing what was
// typed. The variable is WebKit's own, read by each web process at its start. A
// web process painting on the processor runs a SkiaCPUWorker thread and no
// SkiaGPUWorker; one that runs a SkiaGPUWorker with the variable set shows a
// WebKit that no longer knows it.
constexpr const char* cpu_painting_variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Mesa lists its software rasteriser as a device of its own, beside one for
// each GPU it can drive.
constexpr std::string_view software_device = "EGL_MESA_device_software";

bool names_extension(const char* extensions, std::string_view name) {
    if (extensions == nullptr) return false;
    for (std::string_view rest = extensions; !rest.empty();) {
        const auto end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// Whether every GL device the EGL library lists is a software one. An EGL that
// cannot list its devices is taken for hardware, where WebKit's default serves.
bool gl_is_software() {
    if (const char* forced = g_getenv("LIBGL_ALWAYS_SOFTWARE"); forced != nullptr && std::strcmp(forced, "0") != 0)
        return true;
    if (!names_extension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_enumeration")) return false;
    auto query_devices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto query_string = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    if (query_devices == nullptr || query_string == nullptr) return false;
    std::array<EGLDeviceEXT, 16> devices{};
    EGLint count = 0;
    if (query_devices(static_cast<EGLint>(devices.size()), devices.data(), &count) != EGL_TRUE || count <= 0)
        return false;
    for (EGLint i = 0; i < count; ++i)
        if (!names_extension(query_string(devices[static_cast<std::size_t>(i)], EGL_EXTENSIONS), software_device))
            return false;
    return true;
}

// The machine's GL does not change while the program runs.
bool machine_gl_is_software() {
    static const bool software = gl_is_software();
    return software;
}

}  // namespace

void choose_web_process_painting() {
    if (g_getenv(cpu_painting_variable) != nullptr) return;
    if (machine_gl_is_software()) g_setenv(cpu_painting_variable, "1", FALSE);
}

// WebKitGTK 2.50.6 composites the whole window with GL for every frame, whatever
// changed. On software GL that kept Mesa's rasteriser threads busy for whole
// seconds after a score was saved on two cores (91-92 % of the web process's
// time), and the first frame of each new kind of layer compiled its shaders
// first. Painting without the compositor, the same saves drew with no frame
// apart by more than 13 ms, the grid scrolled with 49 ms frames rather than
// 249 ms, and no shader is compiled at all (bench/README.md, "a score save").
// A web process that runs an llvmpipe thread with this set shows a WebKit that
// no longer honours it.
void choose_view_compositing(WebKitSettings* settings) {
    if (!machine_gl_is_software()) return;
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace app_lib::host

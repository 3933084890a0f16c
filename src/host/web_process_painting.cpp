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

// WebKitGTK 2.50.6 composites the whole window for every frame, whatever changed:
// on software GL a score saved on two cores kept Mesa's rasteriser threads busy
// for seconds (the row's fade, the status), and frames went 180-220 ms apart.
// With WebKit's feature of compositing only what changed (testable in 2.50, off
// by default) the same saves took half the rasteriser's time and frames went
// 90-150 ms apart. A WebKit without the feature leaves the settings as they
// were; one that has made it the default is told what it does already.
constexpr std::string_view damage_compositing = "UseDamagingInformationForCompositing";

}  // namespace

void choose_web_process_painting() {
    if (g_getenv(cpu_painting_variable) != nullptr) return;
    if (machine_gl_is_software()) g_setenv(cpu_painting_variable, "1", FALSE);
}

void choose_view_compositing(WebKitSettings* settings) {
    if (!machine_gl_is_software()) return;
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (webkit_feature_get_identifier(feature) == damage_compositing)
            webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
    webkit_feature_list_unref(features);
}

}  // namespace app_lib::host

/* Preloaded into the measured program: writes the CLOCK_MONOTONIC times in
 * nanoseconds at which the first scheme request was answered (the page) and
 * the first call (a POST), one "page <ns>" and one "call <ns>" line, to the file
 * named by FIRST_ANSWER_FILE. The answers are passed through untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef void (*finish_fn)(void *request, void *response);
typedef const char *(*method_fn)(void *request);

static void note(const char *what) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE *out = fopen(getenv("FIRST_ANSWER_FILE"), "a");
    if (out) {
        fprintf(out, "%s %lld\n", what, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fclose(out);
    }
}

void webkit_uri_scheme_request_finish_with_response(void *request, void *response) {
    static finish_fn real_finish;
    static method_fn method_of;
    static int page_marked;
    static int call_marked;
    if (!real_finish) {
        real_finish = (finish_fn)dlsym(RTLD_NEXT, "webkit_uri_scheme_request_finish_with_response");
        method_of = (method_fn)dlsym(RTLD_DEFAULT, "webkit_uri_scheme_request_get_http_method");
    }
    real_finish(request, response);
    if (!page_marked) {
        page_marked = 1;
        note("page");
    }
    const char *method = method_of ? method_of(request) : NULL;
    if (!call_marked && method && strcmp(method, "POST") == 0) {
        call_marked = 1;
        note("call");
    }
}

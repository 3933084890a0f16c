/* Preloaded into the measured program: the first time a scheme request that
 * is a call (a POST) is answered, writes the CLOCK_MONOTONIC time in
 * nanoseconds to the file named by FIRST_ANSWER_FILE. Asset answers are
 * passed through untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef void (*finish_fn)(void *request, void *response);
typedef const char *(*method_fn)(void *request);

void webkit_uri_scheme_request_finish_with_response(void *request, void *response) {
    static finish_fn real_finish;
    static method_fn method_of;
    static int marked;
    if (!real_finish) {
        real_finish = (finish_fn)dlsym(RTLD_NEXT, "webkit_uri_scheme_request_finish_with_response");
        method_of = (method_fn)dlsym(RTLD_DEFAULT, "webkit_uri_scheme_request_get_http_method");
    }
    real_finish(request, response);
    const char *method = method_of ? method_of(request) : NULL;
    if (!marked && method && strcmp(method, "POST") == 0) {
        marked = 1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        FILE *out = fopen(getenv("FIRST_ANSWER_FILE"), "w");
        if (out) {
            fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            fclose(out);
        }
    }
}

/* page: writes the HTML page of the Zanthic source named by its argument to standard output,
   titled with the file's name as Tintwell titles its pages, with the colours of Tintwell.prefs in
   the working directory when there is one. */
#include <stdio.h>
#include <string.h>
#include <tintwell.h>

static int put(void* out, const char* bytes, size_t length) {
    return fwrite(bytes, 1, length, (FILE*)out) != length;
}

int main(int argc, char** argv) {
    tintwell_document* document = NULL;
    tintwell_scheme* scheme = NULL; /* NULL: the default colours */
    tintwell_options* options = NULL;
    const char* name;
    int status;
    if (argc != 2) {
        fputs("usage: page FILE\n", stderr);
        return 2;
    }
    name = strrchr(argv[1], '/'); /* the file's name, after its folders */
    name = name != NULL ? name + 1 : argv[1];
    status = tintwell_document_read(argv[1], TINTWELL_ASM_FROM_TEXT, &document);
    if (status == TINTWELL_OK) status = tintwell_options_new(&options);
    if (status == TINTWELL_OK) {
        status = tintwell_options_set_text(options, TINTWELL_OPTION_TITLE, name);
    }
    if (status == TINTWELL_OK) {
        if (tintwell_scheme_read("Tintwell.prefs", &scheme) != TINTWELL_OK) scheme = NULL;
        status = tintwell_write_to(document, scheme, TINTWELL_FORMAT_HTML, options, put, stdout);
    }
    tintwell_options_free(options);
    tintwell_scheme_free(scheme);
    tintwell_document_free(document);
    if (status != TINTWELL_OK || fflush(stdout) != 0) {
        fprintf(stderr, "page: %s: %s\n", argv[1], tintwell_strerror(status));
        return 1;
    }
    return 0;
}

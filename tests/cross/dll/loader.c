/* Loads the host DLL as rustc loads a proc macro, by LoadLibrary and
 * GetProcAddress, and expands the source on standard input with it:
 *
 *   loader HOST.dll < SOURCE
 *
 * prints what the host renders and exits with its status: 0 expanded,
 * 1 errors, 2 the host could not read the source, 3 the DLL did not load. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

typedef char* (*Expand)(const char* source, size_t length, int* status);
typedef void (*Release)(char* text);

int main(int argc, char** argv) {
    /* Bytes as they are, in and out. */
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        fprintf(stderr, "usage: loader HOST.dll < SOURCE\n");
        return 3;
    }
    HMODULE dll = LoadLibraryA(argv[1]);
    if (!dll) {
        printf("cannot load %s: error %lu\n", argv[1], (unsigned long)GetLastError());
        return 3;
    }
    Expand expand = (Expand)(void (*)(void))GetProcAddress(dll, "host_expand");
    Release release = (Release)(void (*)(void))GetProcAddress(dll, "host_free");
    if (!expand || !release) {
        printf("%s exports no host_expand and host_free\n", argv[1]);
        return 3;
    }
    char source[65536];
    const size_t length = fread(source, 1, sizeof source, stdin);
    int status = 2;
    char* text = expand(source, length, &status);
    fputs(text, stdout);
    release(text);
    FreeLibrary(dll);
    return status;
}

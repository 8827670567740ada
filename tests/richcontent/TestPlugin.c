/* A small image plug-in for the tests, built in several kinds (PLUGIN_KIND):
   1 "00IN", claims files starting "QQ" whose bytes 100-2047 of the head are zero; a third byte
     'H' puts the picture behind a 128-byte header (offset 0 fails), 'F' fails at both offsets.
     Delivers a 2x1 red, blue picture. Two pattern pairs.
   2 "00IN", claims the same files and delivers a 1x1 green picture. One pattern pair.
   3 "00AM", an archive plug-in: claims everything and counts the calls in asked_count.
   4 "00IN", claims files starting "QL" and delivers a DIB whose height lies. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int asked_count = 0;

static int32_t put(char* buf, int32_t len, const char* text) {
    int32_t n = (int32_t)strlen(text);
    if (n >= len) n = len - 1;
    if (n < 0) return 0;
    memcpy(buf, text, (size_t)n);
    buf[n] = 0;
    return n;
}

int32_t GetPluginInfo(int32_t no, char* buf, int32_t len) {
#if PLUGIN_KIND == 1
    static const char* info[] = {"00IN", "test A", "*.qqq", "QQ picture", "*.qq2", "QQ too"};
    const int count = 6;
#elif PLUGIN_KIND == 2
    static const char* info[] = {"00IN", "test B", "*.qqq", "QQ picture"};
    const int count = 4;
#elif PLUGIN_KIND == 3
    static const char* info[] = {"00AM", "archive", "*.arc", "archive"};
    const int count = 4;
#else
    static const char* info[] = {"00IN", "liar", "*.ql", "lying picture"};
    const int count = 4;
#endif
    if (no < 0 || no >= count) return 0;
    return put(buf, len, info[no]);
}

int32_t IsSupported(const char* name, intptr_t head) {
    const unsigned char* h = (const unsigned char*)head;
    (void)name;
#if PLUGIN_KIND == 3
    (void)h;
    ++asked_count;
    return 1;
#elif PLUGIN_KIND == 4
    return h[0] == 'Q' && h[1] == 'L';
#else
    if (h[0] != 'Q' || h[1] != 'Q') return 0;
#if PLUGIN_KIND == 1
    for (int i = 100; i < 2048; ++i)
        if (h[i] != 0) return 0;
#endif
    return 1;
#endif
}

/* A BITMAPINFOHEADER and its rows (32 bits a pixel, bottom-up), each in a malloc'd block. */
#if PLUGIN_KIND != 3
static int32_t deliver(int32_t width, int32_t height, const uint32_t* rows, int32_t rowCount,
                       void** info, void** bits) {
    unsigned char* header = calloc(1, 40);
    uint32_t* data = malloc((size_t)rowCount * 4);
    if (!header || !data) {
        free(header);
        free(data);
        return 4;
    }
    uint32_t size = 40;
    uint16_t one = 1, depth = 32;
    memcpy(header, &size, 4);
    memcpy(header + 4, &width, 4);
    memcpy(header + 8, &height, 4);
    memcpy(header + 12, &one, 2);
    memcpy(header + 14, &depth, 2);
    memcpy(data, rows, (size_t)rowCount * 4);
    *info = header;
    *bits = data;
    return 0;
}
#endif

int32_t GetPicture(const char* name, int32_t offset, uint32_t flag, void** info, void** bits,
                   void* progress, intptr_t data) {
    (void)flag;
    (void)progress;
    (void)data;
#if PLUGIN_KIND == 1
    char third = 0;
    FILE* f = fopen(name, "rb");
    if (f) {
        char head[3] = {0};
        if (fread(head, 1, 3, f) == 3) third = head[2];
        fclose(f);
    }
    if (third == 'F') return 2;
    if (third == 'H' && offset != 128) return 2;
    const uint32_t rows[] = {0x00FF0000u, 0x000000FFu};
    return deliver(2, 1, rows, 2, info, bits);
#elif PLUGIN_KIND == 2
    (void)name;
    (void)offset;
    const uint32_t rows[] = {0x0000FF00u};
    return deliver(1, 1, rows, 1, info, bits);
#elif PLUGIN_KIND == 4
    (void)name;
    (void)offset;
    const uint32_t rows[] = {0x00FFFFFFu};
    return deliver(1, 1000, rows, 1, info, bits);
#else
    (void)name;
    (void)offset;
    (void)info;
    (void)bits;
    ++asked_count;
    return 2;
#endif
}

/* jpeg_floor: the least work any correct JPEG thumbnailer must do, to time galvista-batch against.
 *
 * usage: jpeg_floor [-j PROCESSES] FILE...
 *
 * The files are taken biggest first, one at a time, by PROCESSES processes (default 2) from a
 * shared counter, so the last file to finish is a small one. Each process reads every file it
 * takes into one buffer it keeps for all of them, then:
 *   baseline:    libjpeg's entropy decode of every coefficient without a coefficient buffer:
 *                jpeg_skip_scanlines at 1/8 (the coefficients of each MCU are dropped as they
 *                are decoded) up to the last line, which is read normally (one row of 1x1 IDCT);
 *   progressive: a table-driven Huffman decode of the first DC scan of every component, each
 *                block's DC kept in one plane per component (what a 1/8 picture is painted from);
 *                other scans before them are passed over marker to marker, and nothing after
 *                them is read.
 * No colour conversion, no scaling, no encoding, no file written. Every DC scan decoded must end
 * exactly where its data does (a wrong decode would not), and libjpeg must not fail on a baseline
 * file; a file that does not is named on stderr and the exit status is 1.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

/* ---- reading ---- */

static unsigned char* buf;
static size_t cap;

static __attribute__((noinline)) int read_file(const char* path, size_t* size) {
    int fd = open(path, O_RDONLY);
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return 0;
    }
    if ((size_t)st.st_size > cap) {
        free(buf);
        cap = (size_t)st.st_size;
        buf = malloc(cap);
        if (!buf) exit(2);
    }
    size_t got = 0;
    while (got < (size_t)st.st_size) {
        ssize_t r = read(fd, buf + got, (size_t)st.st_size - got);
        if (r <= 0) break;
        got += (size_t)r;
    }
    close(fd);
    *size = got;
    return 1;
}

/* ---- the DC of progressive files ---- */

/* A DC Huffman table: codes up to 9 bits from one look-up, longer ones by length. */
typedef struct {
    unsigned char bits[17];
    unsigned char vals[256];
    int present, ready;
    uint16_t look[512]; /* length << 8 | symbol, 0 for a code longer than 9 bits */
    int32_t maxcode[18], valoff[17];
} htab;

static void build(htab* t) {
    int p = 0;
    int32_t code = 0;
    memset(t->look, 0, sizeof t->look);
    for (int l = 1; l <= 16; l++) {
        t->valoff[l] = p - code;
        for (int i = 0; i < t->bits[l]; i++, p++, code++) {
            if (l <= 9 && p < 256) {
                int first = (int)(code << (9 - l)), count = 1 << (9 - l);
                for (int k = 0; k < count && first + k < 512; k++)
                    t->look[first + k] = (uint16_t)(l << 8 | t->vals[p]);
            }
        }
        t->maxcode[l] = t->bits[l] ? code - 1 : -1;
        code <<= 1;
    }
    t->maxcode[17] = INT32_MAX;
    t->ready = 1;
}

/* Entropy-coded data as bits: 0xFF 0x00 is the byte 0xFF, 0xFF fill bytes are passed over, and a
   marker ends the data (zero bits from there on, counted in `padded`). */
typedef struct {
    const unsigned char* d;
    size_t n, pos;
    uint64_t acc;
    int bits, padded, marker;
} bitreader;

static void fill(bitreader* b) {
    while (b->bits <= 56) {
        unsigned c = 0;
        if (b->marker || b->pos >= b->n) {
            b->marker = 1;
            b->padded += 8;
        } else if ((c = b->d[b->pos]) != 0xFF) {
            b->pos++;
        } else {
            size_t p = b->pos + 1;
            while (p < b->n && b->d[p] == 0xFF) p++;
            if (p < b->n && b->d[p] == 0) {
                b->pos = p + 1;
            } else {
                c = 0; /* a marker: pos stays on it */
                b->marker = 1;
                b->padded += 8;
            }
        }
        b->acc = b->acc << 8 | c;
        b->bits += 8;
    }
}

static int decode(bitreader* b, const htab* t) {
    const int e = t->look[(b->acc >> (b->bits - 9)) & 511];
    if (e) {
        b->bits -= e >> 8;
        return e & 255;
    }
    for (int l = 10; l <= 16; l++) {
        const int32_t code = (int32_t)((b->acc >> (b->bits - l)) & ((1u << l) - 1));
        if (code <= t->maxcode[l]) {
            b->bits -= l;
            return t->vals[(t->valoff[l] + code) & 255];
        }
    }
    return -1;
}

/* The next marker from pos (stuffed bytes, fill bytes and restart markers passed over): its code,
   pos just after it; 0 at the end of the data. */
static int next_marker(const unsigned char* d, size_t n, size_t* pos) {
    size_t p = *pos;
    for (;;) {
        const unsigned char* f = p < n ? memchr(d + p, 0xFF, n - p) : NULL;
        if (!f) {
            *pos = n;
            return 0;
        }
        p = (size_t)(f - d) + 1;
        while (p < n && d[p] == 0xFF) p++;
        if (p >= n) {
            *pos = n;
            return 0;
        }
        const int c = d[p++];
        if (c != 0 && !(c >= 0xD0 && c <= 0xD7)) {
            *pos = p;
            return c;
        }
    }
}

typedef struct {
    int count, index[4], table[4], ss, ah, al;
} scan;

static int16_t* plane[4];
static size_t plane_cap[4];

/* Decodes one first DC scan whose data starts at *pos; leaves *pos after its data. */
static int dc_scan(j_decompress_ptr c, const scan* s, htab* tabs, unsigned restart,
                   const unsigned char* d, size_t n, size_t* pos) {
    bitreader b = {d, n, *pos, 0, 0, 0, 0};
    int32_t pred[4] = {0};
    const int inter = s->count > 1;
    const jpeg_component_info* first = &c->comp_info[s->index[0]];
    const unsigned across =
        inter ? (c->image_width + 8 * c->max_h_samp_factor - 1) / (8 * c->max_h_samp_factor)
              : first->width_in_blocks;
    const unsigned down =
        inter ? (c->image_height + 8 * c->max_v_samp_factor - 1) / (8 * c->max_v_samp_factor)
              : first->height_in_blocks;
    unsigned togo = restart;
    for (int i = 0; i < s->count; i++) {
        htab* t = &tabs[s->table[i]];
        if (!t->present) return 0;
        if (!t->ready) build(t);
    }
    for (unsigned my = 0; my < down; my++) {
        for (unsigned mx = 0; mx < across; mx++) {
            if (restart) {
                if (togo == 0) {
                    /* The rest of the byte is padding; the restart marker comes next. */
                    size_t p = b.pos;
                    const unsigned char* f = p < n ? memchr(d + p, 0xFF, n - p) : NULL;
                    if (!f) return 0;
                    p = (size_t)(f - d) + 1;
                    while (p < n && d[p] == 0xFF) p++;
                    if (p >= n || d[p] < 0xD0 || d[p] > 0xD7) return 0;
                    b.pos = p + 1;
                    b.acc = 0;
                    b.bits = b.padded = b.marker = 0;
                    memset(pred, 0, sizeof pred);
                    togo = restart;
                }
                togo--;
            }
            for (int i = 0; i < s->count; i++) {
                const jpeg_component_info* comp = &c->comp_info[s->index[i]];
                const int h = inter ? comp->h_samp_factor : 1, v = inter ? comp->v_samp_factor : 1;
                const htab* t = &tabs[s->table[i]];
                int16_t* out = plane[s->index[i]];
                for (int by = 0; by < v; by++) {
                    for (int bx = 0; bx < h; bx++) {
                        if (b.bits < 32) fill(&b);
                        const int k = decode(&b, t);
                        if (k < 0 || k > 15) return 0;
                        int32_t diff = 0;
                        if (k) {
                            const int32_t r = (int32_t)((b.acc >> (b.bits - k)) & ((1u << k) - 1));
                            b.bits -= k;
                            diff = r < (1 << (k - 1)) ? r - (1 << k) + 1 : r;
                        }
                        if (b.bits < b.padded) return 0; /* the data ended first */
                        pred[i] += diff;
                        const unsigned x = mx * (unsigned)h + (unsigned)bx;
                        const unsigned y = my * (unsigned)v + (unsigned)by;
                        if (x < comp->width_in_blocks && y < comp->height_in_blocks)
                            out[(size_t)y * comp->width_in_blocks + x] =
                                (int16_t)(int32_t)((uint32_t)pred[i] << s->al);
                    }
                }
            }
        }
    }
    /* The scan's data must end here, but for the padding of its last byte. */
    size_t left = b.bits - b.padded;
    if (!b.marker) {
        size_t p = b.pos;
        const unsigned char* f = p < n ? memchr(d + p, 0xFF, n - p) : NULL;
        left += 8 * ((f ? (size_t)(f - d) : n) - p);
    }
    if (left >= 8) return 0;
    *pos = b.pos;
    return 1;
}

static int parse_sos(j_decompress_ptr c, const unsigned char* p, size_t len, scan* s) {
    if (len < 1) return 0;
    s->count = p[0];
    if (s->count < 1 || s->count > 4 || len != (size_t)(4 + 2 * s->count)) return 0;
    for (int i = 0; i < s->count; i++) {
        int found = -1;
        for (int k = 0; k < c->num_components && found < 0; k++)
            if (c->comp_info[k].component_id == p[1 + 2 * i]) found = k;
        if (found < 0 || found > 3) return 0;
        s->index[i] = found;
        s->table[i] = (p[2 + 2 * i] >> 4) & 3;
    }
    s->ss = p[1 + 2 * s->count];
    s->ah = p[3 + 2 * s->count] >> 4;
    s->al = p[3 + 2 * s->count] & 15;
    return 1;
}

static int parse_dht(const unsigned char* p, size_t len, htab* tabs) {
    while (len > 17) {
        const int index = p[0];
        int count = 0;
        for (int i = 1; i <= 16; i++) count += p[i];
        if (count > 256 || (size_t)(17 + count) > len) return 0;
        if (!(index & 0x10)) { /* AC tables are never needed */
            htab* t = &tabs[index & 3];
            memcpy(t->bits, p, 17);
            memcpy(t->vals, p + 17, (size_t)count);
            t->present = 1;
            t->ready = 0;
        }
        p += 17 + count;
        len -= 17 + (size_t)count;
    }
    return len == 0;
}

/* jpeg_read_header has read the header and the first scan's: decodes every component's first DC
   scan. */
static int progressive_dc(j_decompress_ptr c, const unsigned char* d, size_t n) {
    htab tabs[4];
    for (int i = 0; i < 4; i++) {
        tabs[i].present = tabs[i].ready = 0;
        const JHUFF_TBL* h = c->dc_huff_tbl_ptrs[i];
        if (h) {
            memcpy(tabs[i].bits, h->bits, 17);
            memcpy(tabs[i].vals, h->huffval, 256);
            tabs[i].present = 1;
        }
    }
    if (c->num_components > 4) return 0;
    int todo = 0;
    for (int k = 0; k < c->num_components; k++) {
        const size_t blocks =
            (size_t)c->comp_info[k].width_in_blocks * c->comp_info[k].height_in_blocks;
        if (blocks > plane_cap[k]) {
            free(plane[k]);
            plane[k] = malloc(blocks * sizeof **plane);
            if (!plane[k]) exit(2);
            plane_cap[k] = blocks;
        }
        todo |= 1 << k;
    }
    unsigned restart = c->restart_interval;
    scan s = {c->comps_in_scan, {0}, {0}, c->Ss, c->Ah, c->Al};
    for (int i = 0; i < s.count; i++) {
        s.index[i] = c->cur_comp_info[i]->component_index;
        s.table[i] = c->cur_comp_info[i]->dc_tbl_no & 3;
    }
    size_t pos = (size_t)(c->src->next_input_byte - d);
    for (;;) {
        if (s.ss == 0 && s.ah == 0) {
            if (!dc_scan(c, &s, tabs, restart, d, n, &pos)) return 0;
            for (int i = 0; i < s.count; i++) todo &= ~(1 << s.index[i]);
            if (!todo) return 1;
        }
        /* The next scan's header, past this scan's data and the segments between. */
        for (;;) {
            const int m = next_marker(d, n, &pos);
            if (m == 0 || m == 0xD9) return 0; /* a component without its DC */
            if (m == 0xD8 || m == 0x01) continue;
            if (pos + 2 > n) return 0;
            const size_t len = (size_t)d[pos] << 8 | d[pos + 1];
            if (len < 2 || pos + len > n) return 0;
            const unsigned char* body = d + pos + 2;
            pos += len;
            if (m == 0xC4 && !parse_dht(body, len - 2, tabs)) return 0;
            if (m == 0xDD && len == 4) restart = (unsigned)body[0] << 8 | body[1];
            if (m == 0xDA) {
                if (!parse_sos(c, body, len - 2, &s)) return 0;
                break;
            }
        }
    }
}

/* ---- one file ---- */

struct err {
    struct jpeg_error_mgr pub;
    jmp_buf jump;
};

static void on_error(j_common_ptr c) {
    longjmp(((struct err*)c->err)->jump, 1);
}
static void on_message(j_common_ptr c, int level) {
    (void)c;
    (void)level;
}

static int decode_file(j_decompress_ptr c, struct err* e, size_t size) {
    if (setjmp(e->jump)) {
        jpeg_abort_decompress(c);
        return 0;
    }
    jpeg_mem_src(c, buf, (unsigned long)size);
    jpeg_read_header(c, TRUE);
    int ok = 1;
    if (c->progressive_mode && !c->arith_code) {
        ok = progressive_dc(c, buf, size);
    } else {
        c->scale_num = 1;
        c->scale_denom = 8;
        c->out_color_space = c->jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE
                             : c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK
                                 ? JCS_CMYK
                                 : JCS_YCbCr;
        c->do_fancy_upsampling = FALSE;
        c->buffered_image = c->progressive_mode; /* arithmetic progressive: libjpeg's own way */
        jpeg_start_decompress(c);
        if (c->buffered_image) {
            int rc;
            do rc = jpeg_consume_input(c);
            while (rc != JPEG_SUSPENDED && rc != JPEG_REACHED_EOI);
        } else {
            JSAMPARRAY row = (*c->mem->alloc_sarray)((j_common_ptr)c, JPOOL_IMAGE,
                                                     c->output_width * c->output_components, 1);
            if (c->output_height > 1) jpeg_skip_scanlines(c, c->output_height - 1);
            while (c->output_scanline < c->output_height) jpeg_read_scanlines(c, row, 1);
        }
    }
    jpeg_abort_decompress(c);
    return ok;
}

static int floor_one(j_decompress_ptr c, struct err* e, const char* path) {
    size_t size;
    return read_file(path, &size) && decode_file(c, e, size);
}

/* ---- the processes ---- */

struct entry {
    const char* path;
    off_t size;
};

static int biggest_first(const void* a, const void* b) {
    const off_t x = ((const struct entry*)a)->size, y = ((const struct entry*)b)->size;
    return (x < y) - (x > y);
}

int main(int argc, char** argv) {
    int procs = 2, opt;
    while ((opt = getopt(argc, argv, "j:")) != -1) {
        if (opt != 'j' || (procs = atoi(optarg)) < 1) {
            fprintf(stderr, "usage: jpeg_floor [-j PROCESSES] FILE...\n");
            return 2;
        }
    }
    const int n = argc - optind;
    struct entry* files = calloc((size_t)n + 1, sizeof *files);
    for (int i = 0; i < n; i++) {
        struct stat st;
        files[i].path = argv[optind + i];
        files[i].size = stat(files[i].path, &st) == 0 ? st.st_size : 0;
    }
    qsort(files, (size_t)n, sizeof *files, biggest_first);

    /* The next file to take and the count of failed files, shared by the processes. */
    int* shared =
        mmap(NULL, 2 * sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return 2;
    shared[0] = shared[1] = 0;
    int child = 0;
    for (int p = 1; p < procs && n > p; p++) {
        const pid_t pid = fork();
        if (pid == 0) {
            child = 1;
            break;
        }
    }

    struct jpeg_decompress_struct c;
    struct err e;
    c.err = jpeg_std_error(&e.pub);
    e.pub.error_exit = on_error;
    e.pub.emit_message = on_message;
    jpeg_create_decompress(&c);
    for (int i; (i = __atomic_fetch_add(&shared[0], 1, __ATOMIC_RELAXED)) < n;) {
        if (!floor_one(&c, &e, files[i].path)) {
            fprintf(stderr, "jpeg_floor: %s: not decoded\n", files[i].path);
            __atomic_fetch_add(&shared[1], 1, __ATOMIC_RELAXED);
        }
    }
    jpeg_destroy_decompress(&c);
    if (child) _exit(0);
    while (wait(NULL) > 0) {
    }
    return shared[1] ? 1 : 0;
}

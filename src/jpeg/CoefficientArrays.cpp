#include "jpeg/CoefficientArrays.h"

#include <jerror.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace galvista {

namespace {

// One array of blocks as libjpeg asks for it; handed to libjpeg as its opaque jvirt_barray_ptr.
struct BlockArray {
    JDIMENSION blocksPerRow = 0;
    JDIMENSION rows = 0;
    bool preZero = false;
    std::vector<JBLOCKROW> rowPointers;
};

// A run of private anonymous pages; `dirty` counts the bytes from the start that may not be zero.
struct Pages {
    void* data = nullptr;
    size_t capacity = 0;
    size_t dirty = 0;
};

void Unmap(Pages& p) {
    if (p.data) ::munmap(p.data, p.capacity);
    p = Pages();
}

// What one decompressor uses: its arrays and the pages behind them.
struct Decompressor {
    j_common_ptr cinfo = nullptr;
    std::vector<BlockArray*> arrays;
    Pages pages;
};

// The methods of libjpeg's own memory manager that ours stand in front of (the same for every
// decompressor).
struct Originals {
    void (*realize)(j_common_ptr);
    void (*freePool)(j_common_ptr, int);
    void (*selfDestruct)(j_common_ptr);
};
Originals gOriginals{};

std::atomic<qint64> gCoefficientLimit{qint64(1) << 30};
std::once_flag gOriginalsTaken;

struct ThreadState {
    std::vector<Decompressor*> decompressors;
    Pages spare;
    int reuse = 0;
    ~ThreadState() {
        Unmap(spare);
        for (Decompressor* d : decompressors) delete d;
    }
};
thread_local ThreadState tState;

Decompressor* Find(j_common_ptr cinfo) {
    for (Decompressor* d : tState.decompressors)
        if (d->cinfo == cinfo) return d;
    return nullptr;
}

[[noreturn]] void Fail(j_common_ptr cinfo, int code) {
    cinfo->err->msg_code = code;
    (*cinfo->err->error_exit)(cinfo);
    std::abort();  // error_exit never returns
}

// The pages go back to the thread's spare, or to the system when the thread keeps none.
void Release(Pages& pages) {
    if (!pages.data) return;
    if (tState.reuse > 0 && !tState.spare.data) {
        tState.spare = pages;
    } else {
        Unmap(pages);
    }
    pages = Pages();
}

void ForgetArrays(Decompressor& d) {
    for (BlockArray* a : d.arrays) delete a;
    d.arrays.clear();
    Release(d.pages);
}

jvirt_barray_ptr RequestArray(j_common_ptr cinfo, int /*pool*/, boolean preZero,
                              JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION /*access*/) {
    Decompressor* d = Find(cinfo);
    if (!d) Fail(cinfo, JERR_BAD_POOL_ID);
    auto* a = new BlockArray;
    a->blocksPerRow = blocksPerRow;
    a->rows = rows;
    a->preZero = preZero;
    d->arrays.push_back(a);
    return reinterpret_cast<jvirt_barray_ptr>(a);
}

void RealizeArrays(j_common_ptr cinfo) {
    Decompressor* d = Find(cinfo);
    if (!d) Fail(cinfo, JERR_BAD_POOL_ID);
    size_t needed = 0;
    for (const BlockArray* a : d->arrays) {
        if (!a->rowPointers.empty()) continue;
        needed += size_t(BlockBytes(a->blocksPerRow, a->rows));
    }
    if (needed > 0) {
        if (d->pages.data) Fail(cinfo, JERR_VIRTUAL_BUG);  // realized once per picture
        d->pages = tState.spare;
        tState.spare = Pages();
        if (d->pages.capacity < needed) {
            constexpr size_t kStep = size_t(1) << 20;
            const size_t capacity = (needed + kStep - 1) / kStep * kStep;
            // A larger picture than any before on this thread: the pages already in use are
            // kept and only the rest is new.
            void* grown = d->pages.data
                              ? ::mremap(d->pages.data, d->pages.capacity, capacity, MREMAP_MAYMOVE)
                              : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (grown == MAP_FAILED) {
                Unmap(d->pages);
                Fail(cinfo, JERR_OUT_OF_MEMORY);
            }
            d->pages.data = grown;
            d->pages.capacity = capacity;
        }
        auto* at = static_cast<JBLOCK*>(d->pages.data);
        // Fresh pages are zero already; only what an earlier picture wrote needs clearing.
        bool zero = false;
        for (const BlockArray* a : d->arrays) zero = zero || a->preZero;
        if (zero) std::memset(d->pages.data, 0, std::min(needed, d->pages.dirty));
        d->pages.dirty = std::max(d->pages.dirty, needed);
        for (BlockArray* a : d->arrays) {
            if (!a->rowPointers.empty()) continue;
            a->rowPointers.resize(a->rows);
            for (JDIMENSION r = 0; r < a->rows; ++r, at += a->blocksPerRow) a->rowPointers[r] = at;
        }
    }
    // libjpeg's own arrays of samples, if any.
    gOriginals.realize(cinfo);
}

JBLOCKARRAY AccessArray(j_common_ptr cinfo, jvirt_barray_ptr ptr, JDIMENSION startRow,
                        JDIMENSION rows, boolean /*writable*/) {
    auto* a = reinterpret_cast<BlockArray*>(ptr);
    if (a->rowPointers.empty() || size_t(startRow) + rows > a->rows)
        Fail(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    return a->rowPointers.data() + startRow;
}

void FreePool(j_common_ptr cinfo, int pool) {
    Decompressor* d = Find(cinfo);
    // Every array lives as long as the picture (the image pool).
    if (d && pool == JPOOL_IMAGE) ForgetArrays(*d);
    gOriginals.freePool(cinfo, pool);
}

void SelfDestruct(j_common_ptr cinfo) {
    auto& list = tState.decompressors;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Decompressor* d) { return d->cinfo == cinfo; });
    if (it != list.end()) {
        Decompressor* d = *it;
        list.erase(it);
        ForgetArrays(*d);
        delete d;
    }
    gOriginals.selfDestruct(cinfo);
}

}  // namespace

void KeepCoefficientsInThreadBuffer(j_decompress_ptr cinfo) {
    const auto common = reinterpret_cast<j_common_ptr>(cinfo);
    std::call_once(gOriginalsTaken, [&] {
        gOriginals = {cinfo->mem->realize_virt_arrays, cinfo->mem->free_pool,
                      cinfo->mem->self_destruct};
    });
    auto* d = new Decompressor;
    d->cinfo = common;
    tState.decompressors.push_back(d);
    cinfo->mem->request_virt_barray = RequestArray;
    cinfo->mem->realize_virt_arrays = RealizeArrays;
    cinfo->mem->access_virt_barray = AccessArray;
    cinfo->mem->free_pool = FreePool;
    cinfo->mem->self_destruct = SelfDestruct;
}

CoefficientReuse::CoefficientReuse() {
    ++tState.reuse;
}

CoefficientReuse::~CoefficientReuse() {
    if (--tState.reuse == 0) Unmap(tState.spare);
}

qint64 CoefficientLimit() {
    return gCoefficientLimit.load(std::memory_order_relaxed);
}

void SetCoefficientLimit(qint64 bytes) {
    gCoefficientLimit.store(bytes);
}

size_t KeptCoefficientBytes() {
    return tState.spare.capacity;
}

qint64 WholeCoefficientBytes(qint64 width, qint64 height,
                             std::span<const ComponentSampling> components) {
    int hMax = 1, vMax = 1;
    for (const ComponentSampling& c : components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    qint64 bytes = 0;
    for (const ComponentSampling& c : components) {
        const qint64 h = std::max(1, c.h), v = std::max(1, c.v);
        const qint64 across = (width * h + 8 * hMax - 1) / (8 * hMax);
        const qint64 down = (height * v + 8 * vMax - 1) / (8 * vMax);
        bytes += BlockBytes((across + h - 1) / h * h, (down + v - 1) / v * v);
    }
    return bytes;
}

}  // namespace galvista

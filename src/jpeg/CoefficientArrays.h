#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

#include <QtGlobal>

#include <jpeglib.h>

namespace galvista {

/// One component's sampling factors, as a frame header gives them.
struct ComponentSampling {
    int h = 1;
    int v = 1;
};

/// The bytes of across x down blocks of coefficients: 64 of 2 bytes each a block.
inline qint64 BlockBytes(qint64 across, qint64 down) {
    return across * down * qint64(sizeof(JBLOCK));
}

/// The bytes of a width x height picture's whole coefficients as libjpeg lays them out for a file
/// sent in several scans: per component, its blocks (ceil(side x factor / (largest factor x 8))
/// each way) padded to whole sampling units. The decoder refuses a picture by it and the memory
/// estimate charges it, so that the two cannot disagree.
qint64 WholeCoefficientBytes(qint64 width, qint64 height,
                             std::span<const ComponentSampling> components);

/// Where a decompressor keeps the whole picture's coefficients (a progressive file, or one whose
/// components come in separate scans: tens of MiB for a camera photo). libjpeg takes them from
/// malloc, which either maps fresh pages for every picture (each one faulted in and zeroed by the
/// system) or, once the allocator has raised its thresholds, keeps them in a worker's arena long
/// after the run. Installed right after jpeg_create_decompress, the arrays come instead from one
/// buffer of the thread's own: reused from picture to picture while a CoefficientReuse is alive
/// on the thread, and given back to the system otherwise. Every other allocation stays libjpeg's.
void KeepCoefficientsInThreadBuffer(j_decompress_ptr cinfo);

/// While alive, the thread keeps its coefficient buffer between pictures instead of giving it
/// back after each; the buffer goes back to the system when the last one on the thread ends. A
/// run's workers hold one for their lifetime; a long-lived thread (the window's) holds none.
class CoefficientReuse {
  public:
    CoefficientReuse();
    ~CoefficientReuse();
    CoefficientReuse(const CoefficientReuse&) = delete;
    CoefficientReuse& operator=(const CoefficientReuse&) = delete;
};

/// The most a picture's whole coefficients may take (1 GiB, the run's default memory budget): a
/// JPEG needing more is refused from its header, before any work. Tests lower it, so that a small
/// picture takes the path of a panorama beyond it.
qint64 CoefficientLimit();
void SetCoefficientLimit(qint64 bytes);

/// The bytes of coefficient buffer the calling thread keeps for its next picture (for tests).
size_t KeptCoefficientBytes();

}  // namespace galvista

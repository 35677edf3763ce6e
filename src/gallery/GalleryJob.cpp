#include "gallery/GalleryJob.h"

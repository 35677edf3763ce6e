#include "generation/GalleryJob.h"

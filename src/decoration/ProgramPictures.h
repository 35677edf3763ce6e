#pragma once

#include <QIcon>
#include <QPixmap>

namespace galvista {

/// The window icon: the 32 x 32 sixteen-colour picture, with a 128 x 128 one for large views.
QIcon ProgramIcon();

/// The side banner's picture, 49 x 321, drawn for the navy strip it sits at the top of.
QPixmap BannerPicture();

}  // namespace galvista

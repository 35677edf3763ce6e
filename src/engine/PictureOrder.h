#pragma once

#include <QString>
#include <QStringList>

namespace galvista {

/// The names of the pictures of folder in the order they were taken (OrderByDate): the time
/// from each picture's EXIF, else its file's modification time, else the list order. Reads the
/// head of every picture; a picture that cannot be read keeps its place by name at time 0.
QStringList OrderNamesByDate(const QString& folder, const QStringList& names);

}  // namespace galvista

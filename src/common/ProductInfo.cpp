#include "common/ProductInfo.h"

#include <QCoreApplication>

namespace galvista {

std::string VersionText(const char* program, const std::string& version) {
    return std::string(program) + " " + version + "\nCopyright (C) 2026 " + kAuthorCredit + "\n" +
           QCoreApplication::translate("galvista::ProductInfo", kLicenceLines).toStdString();
}

}  // namespace galvista

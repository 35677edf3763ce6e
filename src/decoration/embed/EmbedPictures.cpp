// Writes the program's pictures (PNG files) as a C++ source of their pixels, as Qt reads them, for
// decoration/ProgramPictureData.h: the window shows them without decoding anything at start.
//
//   galvista-embed-pictures OUTPUT.cpp NAME=FILE.png ...

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {

// One picture as a constant of the generated source, its pixels and colour table in hexadecimal.
QByteArray Definition(const QByteArray& name, const QImage& image) {
    QByteArray out = "const unsigned char " + name + "Bits[] = {";
    const auto* bits = image.constBits();
    for (qsizetype i = 0; i < image.sizeInBytes(); ++i) {
        out += (i % 24 == 0 ? "\n    " : " ") + QByteArray("0x") +
               QByteArray::number(bits[i], 16).rightJustified(2, '0') + ',';
    }
    out += "\n};\n";
    const QList<QRgb> colours = image.colorTable();
    out += "const unsigned int " + name + "Colours[] = {";
    for (qsizetype i = 0; i < colours.size(); ++i)
        out += (i % 8 == 0 ? "\n    " : " ") + QByteArray("0x") +
               QByteArray::number(colours[i], 16).rightJustified(8, '0') + "u,";
    // An array may not be empty: a picture without a colour table gets one entry it never uses.
    if (colours.isEmpty()) out += "0u";
    out += "\n};\n";
    out += "const Picture " + name + " = {" + QByteArray::number(image.width()) + ", " +
           QByteArray::number(image.height()) + ", " + QByteArray::number(image.bytesPerLine()) +
           ", " + QByteArray::number(int(image.format())) + ", " + name + "Bits, " + name +
           "Colours, " + QByteArray::number(colours.size()) + "};\n\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: galvista-embed-pictures OUTPUT.cpp NAME=FILE.png ...\n");
        return 2;
    }
    QByteArray source =
        "// Made by galvista-embed-pictures from the program's PNG pictures; not to be edited.\n"
        "#include \"decoration/ProgramPictureData.h\"\n\n"
        "namespace galvista::picture_data {\n\n";
    for (int i = 2; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const qsizetype equals = arg.indexOf('=');
        if (equals <= 0) {
            std::fprintf(stderr, "galvista-embed-pictures: not NAME=FILE: %s\n", argv[i]);
            return 2;
        }
        // Read as the program read them before they were compiled in: as PNG, nothing guessed.
        QImageReader reader(QFile::decodeName(arg.mid(equals + 1)), "PNG");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "galvista-embed-pictures: %s: %s\n",
                         arg.mid(equals + 1).constData(),
                         reader.errorString().toLocal8Bit().constData());
            return 1;
        }
        source += Definition(arg.left(equals), image);
    }
    source += "}  // namespace galvista::picture_data\n";
    QSaveFile out(QFile::decodeName(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.commit()) {
        std::fprintf(stderr, "galvista-embed-pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

#include "atdf/converter.h"

#include "atdf/descriptionmaker.h"
#include "atdf/devicefile.h"

#include "ini/wholefile.h"

#include <QDir>

#include <ostream>
#include <exception>

namespace kestrane::atdf {

std::string convertDeviceFile(const std::string& deviceFilePath, const std::string& outDir)
{
    const DeviceFile device = readDeviceFile(deviceFilePath);
    const std::string text = makeDescription(device);

    const QString dir = QString::fromStdString(outDir);
    const QString path = QDir(dir).filePath(QString::fromStdString(descriptionFileName(device)));
    // A directory that cannot be made shows in the write's own reason.
    QDir().mkpath(dir);
    replaceWholeFile(path.toStdString(), text);
    return path.toStdString();
}

int runConverter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() < 2) {
        err << "usage: kestrane-atdf OUT_DIR FILE.atdf...\n"
               "Writes a processor description (NAME.Dat) into OUT_DIR for every device file.\n";
        return 2;
    }
    int status = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        try {
            out << convertDeviceFile(args[i], args[0]) << '\n';
        } catch (const std::exception& e) {
            err << "kestrane-atdf: " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}

} // namespace kestrane::atdf

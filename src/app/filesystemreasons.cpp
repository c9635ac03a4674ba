#include "app/filesystemreasons.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace {

// The reason stat() gives, or otherwise's when the path is there but of another type than wanted.
std::string reasonUnless(const QString& path, std::filesystem::file_type wanted, std::errc otherwise)
{
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return error.message();
    if (status.type() == wanted)
        return {};
    return std::make_error_code(otherwise).message();
}

} // namespace

std::string whyNoDirectory(const QString& path)
{
    return reasonUnless(path, std::filesystem::file_type::directory, std::errc::not_a_directory);
}

std::string whyNoFile(const QString& path)
{
    return reasonUnless(path, std::filesystem::file_type::regular, std::errc::is_a_directory);
}

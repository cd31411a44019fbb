/*
 * Reads picture and sound files under a size limit for their kind, and checks skin names before
 * they are used as folder names.
 */
#include "core/util/ResourceFile.h"

#include "core/util/AtomicFile.h"

namespace tilvaro {

uint64_t MaxResourceSize(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Picture:
        return uint64_t{32} << 20;
    case ResourceKind::Sound:
        return uint64_t{64} << 20;
    }
    return 0;
}

std::optional<std::string> ReadResourceFile(const std::string& path, ResourceKind kind, std::string* problem)
{
    FileContent content = ReadOrdinaryFile(path, MaxResourceSize(kind));
    // A missing file clears the text, so callers can tell plain absence from a file that was
    // refused.
    if (problem)
        *problem = content.status == FileContent::Status::Ok || content.status == FileContent::Status::Missing
                       ? std::string()
                       : content.problem;
    if (content.status != FileContent::Status::Ok)
        return std::nullopt;
    return std::move(content.bytes);
}

bool IsSkinFolderName(std::string_view name)
{
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace tilvaro

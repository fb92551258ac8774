#pragma once

#include <QString>

// The emptying of a project's staging and unpacking folders.
namespace ProjectFiles {

// Empties folder: deletes every file, link and sub-folder below it that may be read and
// written, sub-folders' content first. A link is deleted as a link, dangling or not, and is never
// followed, so the emptying ends on any tree. The folder itself stays. True when the folder is
// empty afterwards; false when it does not exist (or is itself a link) or an entry stayed.
bool removeDirWithContent(const QString &folder);

} // namespace ProjectFiles

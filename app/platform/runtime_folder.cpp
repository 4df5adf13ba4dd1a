// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The toolkit's runtime folder: noted before the toolkit starts, removed again when it made it.

#include "runtime_folder.h"

#include <QDir>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace deskcalc {

namespace {

// The user's name as Qt finds it for the folder's name; empty when the system knows none.
std::string UserName()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry = {};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return found->pw_name;
}

bool IsOwnFolder(const std::string &path)
{
    struct stat folder = {};
    return ::lstat(path.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
           folder.st_uid == ::geteuid();
}

// The folder Qt falls back on, when it was not there before the program; empty otherwise.
std::string madeByTheToolkit;

} // namespace

void NoteToolkitRuntimeFolder()
{
    const std::string fallback = QDir::tempPath().toStdString() + "/runtime-" + UserName();
    struct stat there = {};
    madeByTheToolkit = ::lstat(fallback.c_str(), &there) == 0 ? std::string() : fallback;
}

void TidyToolkitRuntimeFolder()
{
    // Only a folder of the user's; rmdir leaves one that something has put a file in meanwhile.
    if (!madeByTheToolkit.empty() && IsOwnFolder(madeByTheToolkit))
        ::rmdir(madeByTheToolkit.c_str());
}

bool IsRuntimeFolderNotice(const QString &text)
{
    return text.startsWith(QLatin1String("QStandardPaths: ")) &&
           (text.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
            text.contains(QLatin1String("runtime directory")));
}

} // namespace deskcalc

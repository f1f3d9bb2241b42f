// Open-file-description locks (F_OFD_SETLK) are used rather than flock: they conflict between
// two opens of one file even inside one process, and a writer's lock turns into a reader's lock
// atomically, so that two creators cannot both believe they made the name.
#include "name_lock.hpp"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "process_settings.hpp"
#include "text.hpp"

namespace fs = std::filesystem;

namespace plat {
namespace {

bool Lock(int fd, short type, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    int r;
    do {
        r = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool SameFile(int fd, const fs::path& path) {
    struct stat a {
    }, b{};
    return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

fs::path NameLock::FileFor(const std::string& kind, const std::u16string& name) {
    // Names are case-sensitive and may hold any character: letters, digits and "{}-_." stay,
    // every other byte of the UTF-8 form (and a leading dot, so "." and ".." stay plain files)
    // is written as %XX.
    std::string encoded;
    for (unsigned char c : Utf16ToUtf8(name)) {
        bool plain = std::isalnum(c) || c == '{' || c == '}' || c == '-' || c == '_' ||
                     (c == '.' && !encoded.empty());
        if (plain) {
            encoded.push_back(static_cast<char>(c));
        } else {
            static const char hex[] = "0123456789ABCDEF";
            encoded += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    if (encoded.size() > 200) { // keep within a file name's length, still one file per name
        unsigned long long h = 14695981039346656037ull;
        for (char c : encoded)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        encoded = encoded.substr(0, 180) + "%" + std::to_string(h);
    }
    return RootPath() / "run" / kind / encoded;
}

std::unique_ptr<NameLock> NameLock::Acquire(const fs::path& file, bool create, bool& existed) {
    existed = false;
    // Its folder is made for the root's owner; in another user's root nothing is made.
    if (create && !MakeRootFolder(file.parent_path())) return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd < 0) return nullptr;
        bool held;
        if (Lock(fd, F_WRLCK, false)) {
            held = false; // nobody holds the name: the file is new or left behind
            if (!create) {
                close(fd);
                return nullptr;
            }
            Lock(fd, F_RDLCK, false); // downgrade in place
        } else {
            held = true; // wait out a creator's or a remover's short exclusive hold
            if (!Lock(fd, F_RDLCK, true)) {
                close(fd);
                return nullptr;
            }
        }
        // A last holder may have removed the file between our open and our lock.
        if (SameFile(fd, file)) {
            existed = held;
            return std::unique_ptr<NameLock>(new NameLock(fd, file));
        }
        close(fd);
    }
    return nullptr;
}

NameLock::~NameLock() {
    // Only the last holder gets the exclusive lock; it removes the file while holding it.
    if (Lock(fd_, F_WRLCK, false) && SameFile(fd_, path_)) unlink(path_.c_str());
    close(fd_);
}

} // namespace plat
